// Requests and their replies, on a channel and outside one.
#include "TransportTestSupport.h"

#include "platform/server/MercuryChannel.h"

#include <gtest/gtest.h>

using namespace TransportTest;

namespace
{
    // Variable length, so a question of any size fits. FIXED, used further down, is the
    // counterpart whose size is checked.
    inline constexpr Mercury::InterfaceElement ASK{"TestAsk", 10, Mercury::VARIABLE_LENGTH_MESSAGE, 2};

    // Hears one request's outcome.
    struct Waiter : Mercury::ReplyMessageHandler
    {
        // The first three vectors grow together, so index i of each belongs to the same reply.
        // args grows on failures too, so its index matches theirs only while a test sees one kind
        // of outcome.
        void handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader, BinaryIStream& aData,
                           void* aArg) override
        {
            replies.push_back(aData.readString());
            sources.push_back(aSource);
            replyIds.push_back(aHeader.replyID);
            args.push_back(aArg);
        }
        void handleException(const Mercury::NubException& aException, void* aArg) override
        {
            failures.push_back(aException.reason());
            args.push_back(aArg);
        }
        std::vector<std::string> replies;
        std::vector<Mercury::Address> sources;
        std::vector<Mercury::ReplyID> replyIds;
        std::vector<Mercury::Reason> failures;
        std::vector<void*> args;
    };

    // Answers every request with "re:" and the question, where it came from.
    struct Answerer : Mercury::InputMessageHandler
    {
        // The question is recorded before the silent check, so a test can tell that a request
        // arrived even when no answer will follow. The route of the answer follows the request: a
        // header with a channel is answered in that channel's bundle, one without by a separate
        // bundle sent to the source address.
        void handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader, BinaryIStream& aData) override
        {
            const std::string question = aData.readString();
            questionsOnChannel.push_back(aHeader.pChannel != nullptr);
            if (silent)
                return;
            auto reply = std::make_unique<Mercury::Bundle>();
            reply->startReply(aHeader.replyID);
            *reply << std::string_view("re:" + question);
            if (aHeader.pChannel != nullptr)
            {
                aHeader.pChannel->bundle().startReply(aHeader.replyID);
                aHeader.pChannel->bundle() << std::string_view("re:" + question);
                aHeader.pChannel->send();
            }
            else
            {
                nub->send(aSource, std::move(reply));
            }
        }
        // Not owned. Pair points it at its server nub before serving ASK, because the off-channel
        // branch sends through it.
        Mercury::Nub* nub = nullptr;
        bool silent = false;
        std::vector<bool> questionsOnChannel;
    };

    // Two nubs that share one manual clock, a client that asks and a server that answers. The
    // clock is declared first because both nubs are given its address: it is built before them and
    // destroyed after them.
    struct Pair
    {
        // options() runs while the object is still being built. That works because it touches
        // nothing but clock, which is already complete at this point.
        Pair() : client(0, 0, nullptr, 1, options(false)), server(0, 0, nullptr, 1, options(true))
        {
            answerer.nub = &server;
            server.serveInterfaceElement(ASK, &answerer);
        }
        Mercury::NubOptions options(bool aServing)
        {
            Mercury::NubOptions result;
            result.pClock = &clock;
            // Set for the server, which must hear a first question from an address it does not
            // know. The client leaves it off, and the forged-reply test depends on that.
            result.acceptOffChannelFromAnyone = aServing;
            return result;
        }
        // Asks off the channel when aChannel is null, otherwise in that channel's bundle. The
        // time-out is in microseconds, so the default is five seconds.
        void ask(const std::string& aQuestion, Mercury::Channel* aChannel, int aTimeout = 5000000)
        {
            auto bundle = std::make_unique<Mercury::Bundle>();
            Mercury::Bundle& target = aChannel != nullptr ? aChannel->bundle() : *bundle;
            // The waiter is both the handler and the user argument, so a test can check that the
            // argument comes back unchanged.
            target.startRequest(ASK, &waiter, &waiter, aTimeout);
            target << std::string_view(aQuestion);
            if (aChannel != nullptr)
                aChannel->send();
            else
                client.send(server.address(), std::move(bundle));
        }
        // With the defaults this gives up after 5000 rounds of 0.01, which is 50 seconds of the
        // manual clock and well past the default time-out of a request.
        bool pumpUntil(const std::function<bool()>& aDone, double aStep = 0.01, int aRounds = 5000)
        {
            return pump(clock, {&client, &server}, aDone, aRounds, aStep, &failures);
        }

        Mercury::ManualClock clock;
        Mercury::Nub client;
        Mercury::Nub server;
        Waiter waiter;
        Answerer answerer;
        std::vector<Mercury::NubException> failures;
    };
}

TEST(RequestReply, RepliesReachTheirRequestsOnAndOffAChannel)
{
    Pair pair;
    pair.ask("off", nullptr);
    ASSERT_TRUE(pair.pumpUntil([&] { return pair.waiter.replies.size() == 1; }));
    EXPECT_EQ(pair.waiter.replies[0], "re:off");
    EXPECT_EQ(pair.waiter.sources[0], pair.server.address());
    EXPECT_EQ(pair.waiter.args[0], &pair.waiter);
    EXPECT_EQ(pair.answerer.questionsOnChannel, std::vector<bool>{false});

    // Each side needs its own channel object addressed to the other. They are made after the first
    // question, so that one had to travel off the channel.
    Mercury::Channel toServer(pair.client, pair.server.address(), 0);
    Mercury::Channel toClient(pair.server, pair.client.address(), 0);
    pair.ask("on", &toServer);
    ASSERT_TRUE(pair.pumpUntil([&] { return pair.waiter.replies.size() == 2; }));
    EXPECT_EQ(pair.waiter.replies[1], "re:on");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(pair.answerer.questionsOnChannel, (std::vector<bool>{false, true}));
    EXPECT_NE(pair.waiter.replyIds[0], pair.waiter.replyIds[1]);
    EXPECT_EQ(pair.client.numPendingReplies(), 0u);
    EXPECT_TRUE(pair.failures.empty());
}

TEST(RequestReply, AnUnansweredRequestTimesOut)
{
    Pair pair;
    pair.answerer.silent = true;
    // Two seconds at 0.05 per round run out after about 40 rounds.
    pair.ask("anyone?", nullptr, 2000000);
    ASSERT_TRUE(pair.pumpUntil([&] { return !pair.waiter.failures.empty(); }, 0.05));
    EXPECT_EQ(pair.waiter.failures, std::vector<Mercury::Reason>{Mercury::REASON_TIMER_EXPIRED});
    EXPECT_EQ(pair.waiter.args[0], &pair.waiter);
    EXPECT_TRUE(pair.waiter.replies.empty());
    EXPECT_EQ(pair.client.numPendingReplies(), 0u);
}

TEST(RequestReply, AReplyFromAnotherAddressIsIgnored)
{
    Pair pair;
    pair.answerer.silent = true;
    Mercury::NubOptions options;
    options.pClock = &pair.clock;
    options.acceptOffChannelFromAnyone = true;
    Mercury::Nub forger(0, 0, nullptr, 1, options);
    // The client expects the forger once it has sent to it.
    pair.client.send(forger.address(), dataBundle("hi", false));
    pair.ask("question", nullptr);
    ASSERT_TRUE(pair.pumpUntil([&] { return !pair.answerer.questionsOnChannel.empty(); }));
    // The test does not ask which id the request got, so it forges the first three. Ids count up
    // from 1.
    for (Mercury::ReplyID id = 1; id <= 3; ++id)
    {
        auto reply = std::make_unique<Mercury::Bundle>();
        reply->startReply(id);
        *reply << std::string_view("forged");
        forger.send(pair.client.address(), std::move(reply));
    }
    // A condition that stays false runs all 100 rounds. They add up to 0.1 seconds, far below the
    // five-second time-out, so the request cannot leave the pending count by expiring.
    pair.pumpUntil([&] { return false; }, 0.001, 100);
    EXPECT_TRUE(pair.waiter.replies.empty());
    EXPECT_EQ(pair.client.numPendingReplies(), 1u);
}

TEST(RequestReply, AFailedBundleIsDiscardedWithItsRequests)
{
    Pair pair;
    auto bundle = std::make_unique<Mercury::Bundle>();
    bundle->startRequest(FIXED, &pair.waiter); // FIXED wants 4 bytes
    *bundle << std::uint8_t{1};
    pair.client.send(pair.server.address(), std::move(bundle));
    // Checked before any pumping: the refused send itself must have removed the request, not a
    // later time-out.
    EXPECT_EQ(pair.client.numPendingReplies(), 0u);
    pair.pumpUntil([&] { return false; }, 0.01, 100);
    EXPECT_EQ(Mercury::NubStats::get(pair.client.stats().datagramsSent), 0u);
}

// Ids stay within 1 to 1000000. The last one is followed by 1, and so is a value outside the range
// such as 0 or -7.
TEST(RequestReply, ReplyIdsRestartAtOneAfterAMillion)
{
    const std::pair<Mercury::ReplyID, Mercury::ReplyID> cases[] = {{0, 1}, {1, 2}, {999999, 1000000}, {1000000, 1}, {-7, 1}};
    for (const auto& [id, next] : cases)
        EXPECT_EQ(Mercury::Nub::followingReplyId(id), next) << id;
}
