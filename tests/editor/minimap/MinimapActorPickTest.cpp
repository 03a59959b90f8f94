// The layer dialog's actor pick as a mode of the level viewport: a click on
// an actor picks it without selecting it, once; a click on empty space
// keeps the pick; ending it by hand, by a new pick or by another mode tells
// the pick with no actor; the mode before the pick comes back.
#include "editor/minimap/MinimapActorPick.h"

#include "platform/editor/UnEdHitProxy.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    // Sends clicks straight to the editor's current mode, without a window. A click that no mode
    // takes comes back as false, which stands for the editor's own selection click.
    class MinimapActorPickTest : public EditorTest::EditorFixture
    {
    protected:
        AActor* Spawn(float aZ) { return GWorld->SpawnActor<AActor>(NAME_None, FVector(0.0f, 0.0f, aZ)); }
        // What the viewport's click does: the current mode first, else the
        // editor's selection click.
        bool Click(AActor* aActor, std::uint32_t aButton = FEditorViewportClient::Button_Left)
        {
            FViewportClick click;
            click.Button = aButton;
            // The proxy lives on the stack for this one call. For empty space a null pointer is
            // handed over in its place, so the mode never sees a proxy without an actor.
            HActor proxy(aActor);
            FEdMode* mode = mEditor->ModeTools.GetCurrentMode();
            return mode != nullptr && mode->HandleClick(*mClient, aActor != nullptr ? &proxy : nullptr, click);
        }
        std::int32_t Mode() const { return mEditor->ModeTools.GetCurrentModeID(); }

        void SetUp() override
        {
            // The base comes first because the viewport client is built on *mEditor.
            EditorTest::EditorFixture::SetUp();
            mClient = std::make_unique<FEditorViewportClient>(*mEditor);
        }
        void TearDown() override
        {
            // The reverse order of SetUp: the client was given a reference to the editor, so it
            // goes before the fixture takes the editor down.
            mClient.reset();
            EditorTest::EditorFixture::TearDown();
        }

        // Made once the fixture's editor is.
        std::unique_ptr<FEditorViewportClient> mClient;
    };
}

TEST_F(MinimapActorPickTest, AClickPicksTheActorOnceWithoutSelectingIt)
{
    AActor* low = Spawn(100.0f);
    AActor* high = Spawn(200.0f);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    // A list and not just the latest actor, so a callback that came twice would show up as a
    // second entry.
    std::vector<const AActor*> ended;
    MinimapActorPick pick(*mEditor);
    const auto record = [&ended](const AActor* aActor) { ended.push_back(aActor); };

    EXPECT_FALSE(Click(low)) << "not picking: the click is the editor's";
    ASSERT_TRUE(pick.start(record));
    EXPECT_EQ(Mode(), MinimapActorPick::ModeId);
    EXPECT_FALSE(Click(high, FEditorViewportClient::Button_Right)) << "a right click is the context menu's";
    EXPECT_TRUE(Click(nullptr)) << "a click on empty space selects nothing";
    EXPECT_TRUE(pick.isPicking()) << "and keeps the pick";
    EXPECT_TRUE(Click(high));
    // One entry proves both that the right click and the empty click told nothing and that the
    // pick ended with the actor under the left click.
    EXPECT_EQ(ended, std::vector<const AActor*>{high});
    EXPECT_FALSE(pick.isPicking());
    EXPECT_TRUE(mEditor->GetSelectedActors().GetSelectedOf<AActor>().empty()) << "the pick selects nothing";
    EXPECT_EQ(Mode(), EM_Default) << "the mode before the pick is back";
    EXPECT_FALSE(Click(low)) << "one pick, one actor";
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(MinimapActorPickTest, EndingOtherwiseTellsThePickWithNoActor)
{
    AActor* actor = Spawn(100.0f);
    ASSERT_NE(actor, nullptr);
    std::vector<const AActor*> first;
    std::vector<const AActor*> second;
    MinimapActorPick one(*mEditor);
    // Both picks work on the same editor and enter the same ModeId, so just one of them can be
    // active at a time.
    MinimapActorPick other(*mEditor);

    one.start([&first](const AActor* aActor) { first.push_back(aActor); });
    one.cancel();
    EXPECT_EQ(first, std::vector<const AActor*>{nullptr}) << "cancelled";
    EXPECT_EQ(Mode(), EM_Default);
    EXPECT_FALSE(Click(actor)) << "a cancelled pick takes nothing";

    one.start([&first](const AActor* aActor) { first.push_back(aActor); });
    // Starting the second pick ends the first, whose callback gets its second null; the first null
    // came from cancel. The mode to return to must still be EM_Default and not the pick mode that
    // was active at this moment, which the check after other.cancel() proves.
    other.start([&second](const AActor* aActor) { second.push_back(aActor); });
    EXPECT_EQ(first.size(), 2u) << "another dialog's pick ends this one";
    EXPECT_FALSE(one.isPicking());
    EXPECT_TRUE(other.isPicking());
    other.cancel();
    EXPECT_EQ(Mode(), EM_Default) << "the mode before the first pick is back";

    other.start([&second](const AActor* aActor) { second.push_back(aActor); });
    // The pick is ended from outside here, by the mode tools. Its callback is told as with a
    // cancel, which makes two nulls in the list: one from other.cancel() and one from this call.
    mEditor->ModeTools.ActivateMode(EM_Default);
    EXPECT_EQ(second, (std::vector<const AActor*>{nullptr, nullptr})) << "another mode entered ends the pick";
    EXPECT_FALSE(other.isPicking());

    {
        // The block destroys a pick that is still running. Its callback must stay silent, since
        // what it refers to may be going as well, but the editor still has to leave the pick mode,
        // as the check after the block shows.
        MinimapActorPick going(*mEditor);
        going.start([](const AActor*) { ADD_FAILURE() << "a pick whose owner goes tells no one"; });
    }
    EXPECT_EQ(Mode(), EM_Default);
}
