// The engine stand-ins the net driver and the message queue stand on: the
// callback dispatcher, the re-entrant lock and its queue, and URLs.
#include "NetDriverTestSupport.h"

#include "net/ARVThreadQueue.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnCriticalSection.h"
#include "platform/engine/UnURL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NetDriverTest::CheckRecorder;

namespace
{
    // Notes each event before running its hook, so mHeard is up to date when the hook changes
    // registrations. The using line keeps the base's other Send overloads visible, which the
    // override would otherwise hide.
    struct Device : FCallbackEventDevice
    {
        using FCallbackEventDevice::Send;
        void Send(ECallbackEventType aType) override
        {
            mHeard.push_back(aType);
            if (mOnSend)
                mOnSend();
        }
        std::vector<int> mHeard;
        std::function<void()> mOnSend;
    };
}

TEST(CallbackDispatcher, DeliversByTypeAndSkipsDevicesRemovedDuringADelivery)
{
    Device first, second, third;
    GCallbackEvent->Register(CALLBACK_PostLoadMap, &first);
    GCallbackEvent->Register(CALLBACK_PostLoadMap, &second);
    GCallbackEvent->Register(CALLBACK_LevelRemovedFromWorld, &third);
    // The first removes the second, and registers the third, during one send.
    first.mOnSend = [&] {
        // The second device was registered after the first and has not been reached yet, so its
        // empty mHeard below shows that a removal takes effect within the running send.
        GCallbackEvent->Unregister(CALLBACK_PostLoadMap, &second);
        GCallbackEvent->Register(CALLBACK_PostLoadMap, &third);
    };
    GCallbackEvent->Send(CALLBACK_PostLoadMap);
    EXPECT_EQ(first.mHeard, std::vector<int>{CALLBACK_PostLoadMap});
    EXPECT_TRUE(second.mHeard.empty());
    EXPECT_TRUE(third.mHeard.empty()) << "registered during the send: heard from the next one on";
    first.mOnSend = nullptr;
    GCallbackEvent->Send(CALLBACK_PostLoadMap);
    EXPECT_EQ(third.mHeard, std::vector<int>{CALLBACK_PostLoadMap});

    // The dispatcher is global and the devices are locals, so their registrations must be undone
    // before they go out of scope. The second device's was already removed inside the hook.
    GCallbackEvent->Unregister(CALLBACK_PostLoadMap, &first);
    GCallbackEvent->Unregister(CALLBACK_PostLoadMap, &third);
    GCallbackEvent->Unregister(CALLBACK_LevelRemovedFromWorld, &third);
    EXPECT_EQ(GCallbackEvent->NumRegistered(CALLBACK_PostLoadMap), 0u);

    CheckRecorder checks;
    GCallbackEvent->Register(static_cast<ECallbackEventType>(CALLBACK_EventCount), &first);
    // The value -1 is expected to fail the same upper-bound check, which a negative number does
    // when it is compared as unsigned.
    GCallbackEvent->Send(static_cast<ECallbackEventType>(-1));
    EXPECT_EQ(CheckRecorder::checks(), (std::vector<std::string>{"InType < CALLBACK_EventCount", "InType < CALLBACK_EventCount"}));
}

TEST(ThreadQueue, IsFirstInFirstOutAndReentrantForItsHolder)
{
    ARVThreadQueue<int> queue;
    ASSERT_TRUE(queue.lock());
    EXPECT_TRUE(queue.push(1)) << "the holder may push again";
    EXPECT_TRUE(queue.push(2));
    queue.unlock();
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.front(), 1);
    queue.pop();
    EXPECT_EQ(queue.front(), 2);
    queue.pop();
    // One pop more than there were pushes: an empty queue must tolerate it, whereas front() on the
    // empty queue below fails a check and yields 0.
    queue.pop();

    CheckRecorder checks;
    EXPECT_EQ(queue.front(), 0);
    EXPECT_EQ(CheckRecorder::checks(), std::vector<std::string>{"!mQueue.empty()"});
}

TEST(URL, ReadsTheWaysAServerIsNamed)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* protocol;
        const wchar_t* host;
        std::int32_t port;
        const wchar_t* map;
        bool valid;
    };
    // Port 99999 exceeds 65535 and "12a" is not a number: both rows keep the host, fall back to
    // the default port and are marked invalid. A missing protocol reads as "arv", and options
    // after the first question mark stay out of the map.
    const Case cases[] = {
        {L"https://127.0.0.1:8443", L"https", L"127.0.0.1", 8443, L"", true},
        {L"127.0.0.1:20013", L"arv", L"127.0.0.1", 20013, L"", true},
        {L"login.example/Maps/Start?listen?game=x", L"arv", L"login.example", FURL::DEFAULT_PORT, L"Maps/Start", true},
        {L"host:99999", L"arv", L"host", FURL::DEFAULT_PORT, L"", false},
        {L"host:12a", L"arv", L"host", FURL::DEFAULT_PORT, L"", false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(appToUTF8(test.text));
        const FURL url(test.text);
        EXPECT_EQ(url.Protocol, test.protocol);
        EXPECT_EQ(url.Host, test.host);
        EXPECT_EQ(url.Port, test.port);
        EXPECT_EQ(url.Map, test.map);
        EXPECT_EQ(url.Valid, test.valid);
    }
    // Options keep their order and lose their question marks. The extra parentheses stop the macro
    // from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(FURL(L"h/m?a?b").Op, (std::vector<FString>{L"a", L"b"}));
}
