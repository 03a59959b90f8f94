// The minigame functions of the script package, called from Lua, on a fake
// minigame host: positions count from 0, the contact table's fields, and
// what each request reaches.
#include "ui/script/ScriptMinigameApi.h"
#include "ui/script/VirtualMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Commands append one line of text to mCalls, while queries return fixed values, so a test can
    // compare the whole log at once, order included. setActive is the exception: it stores its
    // flag in mActive and logs nothing.
    class FakeMinigames final : public ARVScriptMinigameHost
    {
    public:
        bool isActive() const override { return mActive; }
        void setActive(bool aActive) override { mActive = aActive; }
        void play() override { mCalls.push_back("play"); }
        void end() override { mCalls.push_back("end"); }
        void cancelStart() override { mCalls.push_back("cancelStart"); }
        void requestSpectateList() override { mCalls.push_back("requestSpectateList"); }
        std::int32_t getSpectateCount() const override { return 2; }
        std::string getSpectateName(std::int32_t aIndex) const override
        {
            // Names exist for 0 and 1, in step with the count of 2; any other index, negative ones
            // too, gives an empty string.
            return aIndex == 0 ? "Ann" : aIndex == 1 ? "Bob" : "";
        }
        void spectate(const std::string& aName) override { mCalls.push_back("spectate " + aName); }
        std::string getHelpNote() const override { return "glad to help"; }
        bool getHelpInRangeOnly() const override { return true; }
        bool getHelpWantsRequests() const override { return false; }
        bool getHelpIsRegistered() const override { return true; }
        void registerToHelp(const std::string& aNote, bool aInRangeOnly) override
        {
            mCalls.push_back("register " + aNote + (aInRangeOnly ? " 1" : " 0"));
        }
        void updateRegistration(const std::string& aNote, bool aInRangeOnly, bool aWantsRequests) override
        {
            // The range flag is written before the requests flag, so ('yo', false, true) logs
            // "update yo 0 1" and swapped arguments would show up as "1 0".
            mCalls.push_back("update " + aNote + (aInRangeOnly ? " 1" : " 0") + (aWantsRequests ? " 1" : " 0"));
        }
        void callPlayerById(std::int32_t aPlayerId) override { mCalls.push_back("callId " + std::to_string(aPlayerId)); }
        void callPlayerByName(const std::string& aName) override { mCalls.push_back("callName " + aName); }
        void callPlayerAmount(std::int32_t aTip) override { mCalls.push_back("tip " + std::to_string(aTip)); }
        void cancelCallRequest() override { mCalls.push_back("cancelCall"); }
        void callContact(std::int32_t aIndex) override { mCalls.push_back("contact " + std::to_string(aIndex)); }
        void acceptCall() override { mCalls.push_back("accept"); }
        void declineCall() override { mCalls.push_back("decline"); }
        std::int32_t getContactCount() const override { return 1; }
        bool getContact(std::int32_t aIndex, Contact& aOut) const override
        {
            // Index 0 is the sole contact, matching getContactCount; on false, aOut is left
            // untouched.
            if (aIndex != 0)
                return false;
            // The values are assigned by position, so they depend on the member order of Contact.
            // The three numbers the script reads back, 30, 75 and 12, all differ, so a mix-up
            // between those fields fails the test.
            aOut = {5, "Dr. Vey", "Analyst", "icon:Vey", 30, 75, 12};
            return true;
        }

        bool mActive = false;
        std::vector<std::string> mCalls;
    };

    class MinigameApiTest : public ::testing::Test
    {
    protected:
        void SetUp() override { ARVScriptMinigameHost::install(&mHost); }
        // Runs before the fixture's members are destroyed, so the installed pointer never outlives
        // mHost.
        void TearDown() override { ARVScriptMinigameHost::install(nullptr); }
        // The tests treat an empty result as a script that ran through; a failed Lua assert raises
        // an error and is expected to show up as text here.
        std::string run(const std::string& aCode) { return mMachine.executeString(aCode); }

        FakeMinigames mHost;
        VirtualMachine mMachine;
    };
}

TEST_F(MinigameApiTest, RequestsReachTheMinigamesWithTheirArguments)
{
    // The id 42.9 must arrive as 42: the fraction is cut off, since rounding would give 43. The
    // last two functions still have to exist, because calling a nil value in Lua is an error and
    // the result would not be empty.
    EXPECT_EQ(run("playMinigame() endMinigame() minigameStartCancel() requestSpectateList()"
                  " spectateMinigame('ann') registerToMinigameHelp('hi', true)"
                  " updateRegisterToMinigameHelp('yo', false, true) minigameCallPlayerById(42.9)"
                  " minigameCallPlayerByName('Bob') minigameCallPlayerAmount(100) minigameCancelCallRequest()"
                  " minigameCallContactById(0) minigameAcceptCall() minigameDeclineCall()"
                  " minigameCallContactByName('Dr. Vey') minigameAbortObserverMode()"),
              "");
    // Sixteen calls leave fourteen entries, in script order.
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string>{"play", "end", "cancelStart", "requestSpectateList",
                                                      "spectate ann", "register hi 1", "update yo 0 1", "callId 42",
                                                      "callName Bob", "tip 100", "cancelCall", "contact 0", "accept",
                                                      "decline"}))
        << "calling a contact by name and aborting observer mode do nothing";
    // Checked through the field, as setActive leaves no entry in the log.
    EXPECT_EQ(run("setMinigameActive(true)"), "");
    EXPECT_TRUE(mHost.mActive);
}

TEST_F(MinigameApiTest, ReadsCountFromZeroAndAContactOutsideTheListIsAnEmptyTable)
{
    // Index 2 is the first one past the two names. next(t) == nil holds only for an empty table
    // and raises an error if t is nil, so a bad contact index must still return a table. Comparing
    // with == false is stricter than not, which would also accept nil.
    EXPECT_EQ(run("assert(isMinigameActive() == false)"
                  " assert(getSpectateCount() == 2 and getSpectateName(0) == 'Ann' and getSpectateName(2) == '')"
                  " assert(getMinigameHelpNote() == 'glad to help' and getMinigameHelpInRangeOnly())"
                  " assert(not getMinigameHelpWantsRequests() and getMinigameHelpIsRegistered())"
                  " assert(getContactCount() == 1)"
                  " local c = getContactInfo(0)"
                  " assert(c.Name == 'Dr. Vey' and c.Title == 'Analyst' and c.Icon == 'icon:Vey')"
                  " assert(c.Time == 30 and c.Success == 75 and c.Cost == 12)"
                  " assert(next(getContactInfo(1)) == nil and next(getContactInfo(-1)) == nil)"
                  " assert(targetIsPlayingMinigame() == false)"),
              "");
    // The same machine keeps running after the host is removed, so the script functions must find
    // the host at call time. Contact 0, filled in a moment ago, now has to come back empty, and
    // playMinigame only has to raise no error. TearDown then installs null again.
    ARVScriptMinigameHost::install(nullptr);
    EXPECT_EQ(run("assert(getContactCount() == 0 and next(getContactInfo(0)) == nil and getSpectateName(0) == '')"
                  " playMinigame()"),
              "")
        << "without a host: empty answers, no effect";
}
