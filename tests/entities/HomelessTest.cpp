/*
 * Checks how a slash command naming a sequence is played on the controlled being's pawn. A test
 * delivers the command event, a connected ARVHomeless finds the controlled entity through the
 * proxy, and the recording Sequences writes each call it receives into a journal. The order of the
 * journal is part of what is tested: acquire, target, two events, release. The editor flag has to
 * be set before connecting, because it decides whether the command is heard at all.
 */
#include "ManagerTestSupport.h"
#include "PlayerPartTestSupport.h"

#include "entities/ARVHomeless.h"
#include "entities/GameBeing.h"

#include "events/CommandEvents.h"
#include "platform/engine/Core.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Completes the nested type that the Sequences interface hands around by pointer and reference. It
// stands outside the unnamed namespace because a nested class can only be defined in a namespace
// that encloses its owner.
class ARVHomeless::Sequences::Ref
{
public:
    // Starts at one for the reference that acquireSequence gives out. Acquiring never raises it,
    // so zero means "balanced" only after the first play.
    int mCount = 1;
};

namespace
{
    class RecordingSequences final : public ARVHomeless::Sequences
    {
    public:
        Ref* acquireSequence(const std::wstring& aName, APawn& aInstigator) override
        {
            mJournal.push_back("acquire " + DRX::narrow(aName));
            mInstigator = &aInstigator;
            // Null stands for an unknown sequence. The name is already in the journal by then, so
            // a failed lookup still leaves an entry.
            return mFound ? &mRef : nullptr;
        }
        void addTarget(Ref&, AActor& aTarget, bool aAlsoSingleObjects) override
        {
            mTarget = &aTarget;
            mJournal.push_back(aAlsoSingleObjects ? "target+single" : "target");
        }
        void activateEvent(Ref&, std::int32_t aArgument, std::int32_t aEventKind) override
        {
            // Writes the kind before the argument, the reverse of the parameter order: "event 1000
            // 0" is kind 1000 with argument 0.
            mJournal.push_back("event " + std::to_string(aEventKind) + " " + std::to_string(aArgument));
        }
        void releaseSequence(Ref& aSequence) override
        {
            --aSequence.mCount;
            mJournal.push_back("release");
        }

        bool mFound = true;
        Ref mRef;
        std::vector<std::string> mJournal;
        APawn* mInstigator = nullptr;
        AActor* mTarget = nullptr;
    };

    class HomelessTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            mSavedEditor = GIsEditor;
            // Cleared before any test connects; the old value is put back in TearDown because the
            // flag is global to the process.
            GIsEditor = false;
            mHomeless.setProxy(&mProxy);
            mHomeless.setSequences(&mSequences);
        }
        void TearDown() override
        {
            // Disconnects while the manager and the event hub are still in their test state,
            // before the base fixture takes them down.
            mHomeless.disconnect();
            GIsEditor = mSavedEditor;
            ManagerTest::TearDown();
        }

        GameBeing* MakeBeing(EntityID aId)
        {
            auto* being = dynamic_cast<GameBeing*>(enterAndCreate(aId, "ARVBeing"));
            if (being != nullptr)
                being->setPawn(NewPawn());
            return being;
        }
        APawn* NewPawn() const
        {
            return mLevel->SpawnActor<EntityTest::ATestPawn>(NAME_None, FVector(), FRotator(), nullptr, true);
        }
        // A null name leaves the property out of the event altogether, which differs from sending
        // an empty name.
        static void TestSequence(const wchar_t* aName)
        {
            auto event = std::make_unique<Event_SlashCmd_TestSequence>();
            if (aName != nullptr)
                event->setProperty("name", std::wstring(aName));
            PlayerPartTest::Deliver(std::move(event));
        }

        bool mSavedEditor = false;
        PlayerPartTest::ProxyState mProxy;
        RecordingSequences mSequences;
        // Declared last so that it is destroyed first, while the proxy and sequences it was
        // pointed at still exist.
        ARVHomeless mHomeless;
    };
}

TEST_F(HomelessTest, TheSequencePlaysOnTheControlledBeingAimedAtItsTargetOrItself)
{
    mHomeless.connect();
    GameBeing* player = MakeBeing(21);
    GameBeing* target = MakeBeing(22);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(target, nullptr);
    mProxy.mEntity = player;
    mProxy.mControlled = player;

    player->setTargetWatch(22);
    TestSequence(L"Gate");
    EXPECT_EQ(mSequences.mJournal,
              (std::vector<std::string>{"acquire Gate", "target+single", "event 1000 0", "event 1001 0", "release"}));
    EXPECT_EQ(mSequences.mInstigator, player->getPawn());
    EXPECT_EQ(mSequences.mTarget, target->getPawn());
    EXPECT_EQ(mSequences.mRef.mCount, 0) << "the reference is given back";

    // No target, or one without a pawn: the player's own pawn.
    for (std::int32_t targetId : {0, 23})
    {
        SCOPED_TRACE(targetId);
        if (targetId == 23)
        {
            // Created without MakeBeing, so this being exists but has no pawn.
            ASSERT_NE(enterAndCreate(23, "ARVBeing"), nullptr);
        }
        player->setTargetWatch(targetId);
        // Forgets the previous target, so a play that aims at nothing cannot pass on the old
        // pointer.
        mSequences.mTarget = nullptr;
        TestSequence(L"Gate");
        EXPECT_EQ(mSequences.mTarget, player->getPawn());
    }

    // No such sequence: nothing to aim or release.
    mSequences.mJournal.clear();
    mSequences.mFound = false;
    TestSequence(L"Missing");
    EXPECT_EQ(mSequences.mJournal, std::vector<std::string>{"acquire Missing"});
}

TEST_F(HomelessTest, WithoutANameABeingOrItsPawnNothingHappens)
{
    mHomeless.connect();
    TestSequence(L"Gate"); // nothing controlled
    EntityTest::TestEntity notABeing(30);
    // An entity that is controlled but is no GameBeing.
    mProxy.mEntity = &notABeing;
    mProxy.mControlled = &notABeing;
    TestSequence(L"Gate");
    GameBeing* player = MakeBeing(21);
    player->setPawn(nullptr);
    mProxy.mEntity = player;
    mProxy.mControlled = player;
    TestSequence(L"Gate");
    player->setPawn(NewPawn());
    // The being and its pawn are in place again, leaving the missing name as the sole reason to do
    // nothing. The one check below covers all four attempts, since even a failed lookup would have
    // written an entry.
    TestSequence(nullptr);
    EXPECT_TRUE(mSequences.mJournal.empty());
}

TEST_F(HomelessTest, TheEditorDoesNotHearTheSlashCommand)
{
    GameBeing* player = MakeBeing(21);
    mProxy.mEntity = player;
    mProxy.mControlled = player;
    GIsEditor = true;
    mHomeless.connect();
    TestSequence(L"Gate");
    EXPECT_TRUE(mSequences.mJournal.empty());
    mHomeless.disconnect();

    // Regression: disconnecting after the flag changed removed the other
    // set and left this handler behind a destroyed holder.
    GIsEditor = false;
    {
        ARVHomeless game;
        game.setProxy(&mProxy);
        game.setSequences(&mSequences);
        game.connect();
        // The flag flips between connecting and destruction, so the holder has to remove the
        // handlers it really added, not those the current flag would select.
        GIsEditor = true;
    }
    TestSequence(L"Gate");
    EXPECT_TRUE(mSequences.mJournal.empty());
}

TEST_F(HomelessTest, TheProcessHolderIsMadeAndConnectedOnFirstUse)
{
    ARVHomeless& first = ARVHomeless::GetInstance();
    EXPECT_EQ(&ARVHomeless::GetInstance(), &first);
    EXPECT_TRUE(first.isConnected());
}
