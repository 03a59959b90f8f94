/*
 * Drives CharacterCreation through a fake host and the real event manager, and checks both
 * outlets: calls made on the host and its preview beings, and events that leave through the queue.
 * The fixture points GConfig at an in-memory configuration, gives the host a being for alignment 1
 * and one for alignment 2, and then builds the creation. Definitions go in through addCharDef;
 * loadDefinitions also announces them with a cache event. Emitted events reach their handlers when
 * the queue is broadcast, so a test has to call mQueued.flush() before it looks at the recorded
 * copies or at effects that an event triggers.
 */
#include "net/login/CharacterCreation.h"

#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/UILoginEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

// Serves as a template argument of Event_Cache_ElementReady in loadDefinitions. It has to stay at
// global scope: a class of the same name inside the unnamed namespace below would be another type,
// and so would the event built from it, which handlers for the global one would not receive.
class CookedCharCreationProxy : public DRX::CountedBase
{
};

namespace
{
    // Plays the pawn on the stage: it answers with its stored state and records what it is told,
    // so a test can compare the last appearance and the whole list of placements.
    struct FakeBeing final : CharacterPreview
    {
        std::int32_t mId = 0;
        CreationRotation mRotation;
        // Keeps every placement with its mode, not just the last. The size shows that a turn did
        // not happen, and the last mode tells a turn (4) from a restore (1).
        std::vector<std::pair<CreationRotation, std::int32_t>> mPlacements;
        int mAppearances = 0;
        std::wstring mBodySet;
        std::set<std::wstring> mComponents;
        CreationLinearColor mSkin;
        bool mHasPawn = true;
        bool mShown = false;
        int mTurnsCleared = 0;

        std::int32_t entityId() const override { return mId; }
        CreationRotation rotation() const override { return mRotation; }
        void place(const CreationRotation& aRotation, std::int32_t aMode) override
        {
            // The placed rotation becomes the one that rotation() reports, so successive turns add
            // up as they would on a real being.
            mRotation = aRotation;
            mPlacements.emplace_back(aRotation, aMode);
        }
        void applyAppearance(const std::wstring& aBodySet, const std::set<std::wstring>& aComponents,
                             const CreationLinearColor& aPrimary, const CreationLinearColor& aSecondary,
                             const CreationLinearColor& aSkin) override
        {
            ++mAppearances;
            mBodySet = aBodySet;
            mComponents = aComponents;
            mSkin = aSkin;
            // These two checks run on every appearance in every test: primary and secondary must
            // be opaque black whatever definition or skin tint is selected.
            EXPECT_EQ(aPrimary, (CreationLinearColor{0, 0, 0, 1}));
            EXPECT_EQ(aSecondary, (CreationLinearColor{0, 0, 0, 1}));
        }
        bool hasPawn() const override { return mHasPawn; }
        void showPawn() override { mShown = true; }
        void clearTurnInPlace() override { ++mTurnsCleared; }
    };

    struct FakeHost final : CharacterCreationHost
    {
        bool mAccount = true;
        bool mWorld = true;
        // A std::map keeps its elements in place when others are added, so the pointers handed out
        // below and the references that tests hold stay valid.
        std::map<std::int32_t, FakeBeing> mPreviews; // by alignment
        std::vector<std::int32_t> mCameras;
        std::vector<std::string> mConsoleEvents;
        int mElementRequests = 0;

        bool hasAccount() const override { return mAccount; }
        CharacterPreview* findPreviewBeing(std::int32_t aAlignment) override
        {
            const auto found = mPreviews.find(aAlignment);
            // Without an account the lookup by alignment finds nothing, although the beings are
            // still in the map. The lookup by entity id does not depend on the account.
            return mAccount && found != mPreviews.end() ? &found->second : nullptr;
        }
        CharacterPreview* findBeing(std::int32_t aEntityId) override
        {
            // The map is keyed by alignment, so an entity id needs a scan. SetUp gives the two
            // beings the ids 501 and 502.
            for (auto& [alignment, being] : mPreviews)
                if (being.mId == aEntityId)
                    return &being;
            return nullptr;
        }
        void activateAlignmentCamera(std::int32_t aAlignment) override { mCameras.push_back(aAlignment); }
        void fireConsoleEvent(const std::string& aName) override { mConsoleEvents.push_back(aName); }
        bool hasWorld() const override { return mWorld; }
        void requestCharCreationElement() override { ++mElementRequests; }
    };

    // The queued UI and outgoing events, copied out at each broadcast.
    struct Queued
    {
        // The event manager is a singleton that outlives each fixture. Every handler connected
        // here must therefore be disconnected in the destructor, or a later broadcast would call
        // into a destroyed object.
        Queued()
        {
            auto& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &Queued::OnBody);
            hub.Connect(this, &Queued::OnVisuals);
            hub.Connect(this, &Queued::OnCreate);
        }
        ~Queued()
        {
            auto& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &Queued::OnBody);
            hub.Disconnect(this, &Queued::OnVisuals);
            hub.Disconnect(this, &Queued::OnCreate);
        }
        void OnBody(const Event_UI_CreationBodyUpdate* aEvent, void*) { mBodies.push_back(*aEvent); }
        void OnVisuals(const Event_UI_CreationVisualsUpdate*, void*) { ++mVisuals; }
        void OnCreate(const Event_NetOut_CreateCharacter* aEvent, void*)
        {
            // The request is kept as a property tree so that tests check it by property name, such
            // as "CharDefId", and not by the event's members.
            DRX::TypedPropertyTree copy;
            copy = DRX::makeTypedPropertyTree(*aEvent);
            mCreates.push_back(copy);
        }
        void flush() { ARVEventManager::GetInstance().BroadCastEvents(); }

        std::vector<Event_UI_CreationBodyUpdate> mBodies;
        int mVisuals = 0;
        std::vector<DRX::TypedPropertyTree> mCreates;
    };

    // Choice ids count up from ten times the group id, so group 3 with two components gets the
    // choices 30 and 31. No id equals its index, which lets a test tell whether an id or an index
    // was sent.
    CharCreationVisualGroup group(std::int32_t aId, std::int32_t aVisType, std::vector<std::wstring> aComponents)
    {
        CharCreationVisualGroup result{aId, L"Group " + std::to_wstring(aId), aVisType, {}};
        std::int32_t choiceId = aId * 10;
        for (const std::wstring& component : aComponents)
            result.choices.push_back({choiceId++, component, 0});
        return result;
    }

    // Every definition has three groups. Groups 1 and 3 have type 0 and can be selected; group 2
    // has type 1 and is fixed. The selectable indexes therefore skip it: index 0 is group 1 and
    // index 1 is group 3.
    CharCreationDefinition definition(std::int32_t aId, std::int32_t aAlignment, std::int32_t aArchetype, std::int32_t aGender)
    {
        return {aId, aAlignment, aArchetype, aGender, L"Body" + std::to_wstring(aId),
                {group(1, 0, {L"hairA", L"hairB", L"hairC"}), group(2, 1, {L"boots"}), group(3, 0, {L"faceA", L"faceB"})}};
    }

    class CharacterCreationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The configuration is swapped and filled before the creation is built, so the skin
            // list is there whenever the creation reads it.
            mSavedConfig = GConfig;
            GConfig = &mConfig;
            // Only the first and third values yield a tint: "10,20" has too few parts and "a,b,c"
            // has no numbers. "1,,2,3" counts because its empty part is dropped. The tint indexes
            // are thus 0 for 255,128,0 and 1 for 1,2,3.
            mConfig.LoadText(L"Game", "[ARVGame.ServerConstants]\n+Skin=255,128,0\n+Skin=10,20\n+Skin=1,,2,3\n+Skin=a,b,c\n");
            mHost.mPreviews[1].mId = 501;
            mHost.mPreviews[2].mId = 502;
            mCreation = std::make_unique<CharacterCreation>(mHost, L"Game");
        }
        void TearDown() override
        {
            // The creation goes first, then whatever a test left queued is broadcast. The queue is
            // shared by all tests, so leftovers would otherwise reach the handlers of the next
            // one. GConfig is put back last.
            mCreation.reset();
            mQueued.flush();
            GConfig = mSavedConfig;
        }

        void loadDefinitions(const std::vector<CharCreationDefinition>& aDefinitions)
        {
            for (const auto& entry : aDefinitions)
                mCreation->addCharDef(entry);
            // The definitions are already added; this event tells the creation that they are
            // complete. Its category must be the creation's own. The event is created with new and
            // handed to Emit, and nothing here deletes it.
            auto* ready = new Event_Cache_ElementReady<std::int32_t, CookedCharCreationProxy>;
            ready->mCategory = CharacterCreation::CharCreationCategory;
            ready->mKey = 1;
            ARVEventManager::GetInstance().Emit(ready);
            mQueued.flush();
        }

        FConfigCacheIni mConfig;
        FConfigCacheIni* mSavedConfig = nullptr;
        // Declared before mCreation, which works on this very object, so the host is destroyed
        // after it.
        FakeHost mHost;
        Queued mQueued;
        std::unique_ptr<CharacterCreation> mCreation;
    };
}

TEST_F(CharacterCreationTest, SelectionsWithoutADefinitionFallBackPerLevel)
{
    mCreation->start();
    EXPECT_EQ(mHost.mElementRequests, 1);
    // Only ARU (2) definitions, archetypes 3 and 5, genders 2 and 3; and
    // one of an alignment that is not offered.
    loadDefinitions({definition(11, 2, 5, 3), definition(12, 2, 3, 2), definition(13, 2, 3, 3), definition(99, 9, 1, 1)});
    // Alignment, archetype and gender are settled in that order, each within what the level above
    // allows. For {9, 1, 1}, alignment 9 is not offered and becomes 2, archetype 1 is missing
    // there and becomes 3, and gender 1 is missing there and becomes 2. Definition 99 is never
    // reached, even by asking for its exact values.
    const struct
    {
        const char* what;
        std::int32_t alignment, archetype, gender;
        std::int32_t expectAlignment, expectArchetype, expectGender;
    } cases[] = {
        {"nothing chosen: the smallest alignment that has one", 0, 0, 0, 2, 3, 2},
        {"Praxis has none", 1, 5, 3, 2, 5, 3},
        {"an archetype without one: the smallest offered that has one", 2, 1, 3, 2, 3, 3},
        {"a gender without one", 2, 5, 1, 2, 5, 3},
        {"an alignment not offered", 9, 1, 1, 2, 3, 2},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // All three values are set in every row, so the selection left by the previous row cannot
        // influence the result.
        mCreation->selectAlignment(entry.alignment);
        mCreation->selectArchetype(entry.archetype);
        mCreation->selectGender(entry.gender);
        EXPECT_EQ(mCreation->getAlignment(), entry.expectAlignment);
        EXPECT_EQ(mCreation->getArchetype(), entry.expectArchetype);
        EXPECT_EQ(mCreation->getGender(), entry.expectGender);
    }
    mQueued.flush();
    // The last event must match the last row, which ended on alignment 2 and gender 2.
    ASSERT_FALSE(mQueued.mBodies.empty());
    EXPECT_EQ(mQueued.mBodies.back().mAlignment, 2);
    EXPECT_EQ(mQueued.mBodies.back().mGender, 2);

    // No ready event follows this definition; the next selection has to take it into account by
    // itself.
    mCreation->addCharDef(definition(21, 1, 4, 3));
    mCreation->selectAlignment(0);
    EXPECT_EQ(mCreation->getAlignment(), 1) << "Praxis is tried before ARU";
}

TEST_F(CharacterCreationTest, ReadsBeforeTheDefinitionsArriveDoNotBecomeASelection)
{
    // Regression: reading the current record made an empty record for the
    // unset selection, which later won over every real definition.
    mCreation->start();
    EXPECT_EQ(mCreation->getVisualGroupCount(), 0);
    EXPECT_EQ(mCreation->getVisualChoiceCount(0), 0);
    // Choosing with no record behind it must be harmless too: it may neither fail nor leave a
    // record that wins after the load.
    mCreation->selectVisualChoice(0, 0);
    loadDefinitions({definition(11, 1, 1, 1)});
    EXPECT_EQ(mCreation->getAlignment(), 1);
    EXPECT_EQ(mCreation->getVisualGroupCount(), 2);
}

TEST_F(CharacterCreationTest, AlignmentChangesMoveTheCameraAndThePreviewOnce)
{
    mCreation->start();
    loadDefinitions({definition(11, 1, 1, 1), definition(12, 1, 2, 1), definition(21, 2, 1, 1)});
    // Two of the three definitions share alignment 1, yet the camera has moved just once by the
    // end of the load.
    EXPECT_EQ(mHost.mCameras, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(mCreation->previewBeingId(), 501);
    mCreation->selectArchetype(2);
    mCreation->selectGender(1);
    EXPECT_EQ(mHost.mCameras, (std::vector<std::int32_t>{1})) << "archetype and gender keep preview and camera";
    mCreation->selectAlignment(2);
    EXPECT_EQ(mHost.mCameras, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(mCreation->previewBeingId(), 502);

    // No choice was made for definition 21, so each group contributes its first component: hairA
    // from group 1 and faceA from group 3, with boots from the fixed group 2.
    FakeBeing& aru = mHost.mPreviews[2];
    EXPECT_EQ(aru.mBodySet, L"Body21");
    EXPECT_EQ(aru.mComponents, (std::set<std::wstring>{L"hairA", L"boots", L"faceA"})) << "fixed groups add components too";
    EXPECT_TRUE(aru.mShown);
}

TEST_F(CharacterCreationTest, VisualChoicesAreCheckedAndReachTheCreationRequest)
{
    mCreation->start();
    loadDefinitions({definition(11, 1, 1, 1)});
    ASSERT_EQ(mCreation->getVisualGroupCount(), 2) << "the fixed group is not selectable";
    EXPECT_EQ(mCreation->getVisualGroupText(1), L"Group 3");
    // An invalid group index is treated in two ways: asking for its text throws, while asking for
    // its choice count, as below, gives 0.
    EXPECT_THROW(mCreation->getVisualGroupText(2), std::out_of_range);
    EXPECT_EQ(mCreation->getVisualChoiceCount(0), 3);
    EXPECT_EQ(mCreation->getVisualChoiceCount(5), 0);

    // The first two calls are valid and pick hairC and faceB. The third names a choice that group
    // 3 does not have and the fourth a group that does not exist; both must leave the earlier
    // picks alone.
    mCreation->selectVisualChoice(0, 2);
    mCreation->selectVisualChoice(1, 1);
    mCreation->selectVisualChoice(1, 7);
    mCreation->selectVisualChoice(9, 0);
    EXPECT_EQ(mCreation->getVisualChoice(0), 2);
    EXPECT_EQ(mCreation->getVisualChoice(1), 1) << "an out-of-range choice changes nothing";
    EXPECT_EQ(mHost.mPreviews[1].mComponents, (std::set<std::wstring>{L"hairC", L"boots", L"faceB"}));

    // Tint 0 is a real selection. The local variable for it starts at -1 below, so reading 0
    // proves that the request carried the value.
    mCreation->selectSkinTint(0);
    mCreation->createCharacter(L"J\u00f6rg", L"O'Mara");
    mQueued.flush();
    ASSERT_EQ(mQueued.mCreates.size(), 1u);
    const DRX::TypedPropertyTree& request = mQueued.mCreates[0];
    DRX::String name;
    std::int32_t charDefId = 0, tint = -1;
    request.getProperty("Name", name);
    request.getProperty("CharDefId", charDefId);
    request.getProperty("SkinTintColorID", tint);
    EXPECT_EQ(name, "J\xC3\xB6rg") << "UTF-8, not a code page";
    EXPECT_EQ(charDefId, 11);
    EXPECT_EQ(tint, 0);
    DRX::TypedPropertyList list;
    ASSERT_TRUE(request.getProperty("VisualChoiceList", list));
    std::vector<std::pair<std::int32_t, std::int32_t>> choices;
    for (const auto& element : list)
    {
        DRX::TypedPropertyTree choice;
        element.getProperty(choice);
        std::int32_t groupId = 0, choiceId = 0;
        choice.getProperty("VisGroupId", groupId);
        choice.getProperty("ChoiceId", choiceId);
        choices.emplace_back(groupId, choiceId);
    }
    // The indexes picked above turn into ids: index 2 of group 1 is choice 12 and index 1 of group
    // 3 is choice 31. The fixed group 2 is not in the list, although its boots are worn.
    EXPECT_EQ(choices, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 12}, {3, 31}}));
}

TEST_F(CharacterCreationTest, ANeverLoadedRecordSendsDefinitionZeroAndNoChoices)
{
    // Neither start() nor a load comes first, so there is no definition to name. The request still
    // goes out, and charDefId starts at -1 to show that the 0 comes from it.
    mCreation->createCharacter(L"A", L"");
    mQueued.flush();
    ASSERT_EQ(mQueued.mCreates.size(), 1u);
    std::int32_t charDefId = -1;
    DRX::TypedPropertyList list;
    mQueued.mCreates[0].getProperty("CharDefId", charDefId);
    mQueued.mCreates[0].getProperty("VisualChoiceList", list);
    EXPECT_EQ(charDefId, 0);
    EXPECT_EQ(list.begin(), list.end());
}

TEST_F(CharacterCreationTest, RotationStepsAndTheirRestore)
{
    FakeBeing& praxis = mHost.mPreviews[1];
    // Set before start(), which remembers this rotation for the restore checked at the end. The
    // nonzero pitch and roll show that turning changes the yaw alone.
    praxis.mRotation = {100, 0, 100};
    mCreation->start();
    loadDefinitions({definition(11, 1, 1, 1)});

    // A full turn is 65536 units, so 20 degrees are 3640.9 units and are cut to 3640. From 65535
    // the next step gives 69175, which is past a full turn and is kept as it is.
    mCreation->rotate(1);
    EXPECT_EQ(praxis.mRotation, (CreationRotation{100, 3640, 100})) << "20 degrees, truncated; pitch and roll kept";
    EXPECT_EQ(praxis.mPlacements.back().second, 4);
    praxis.mRotation.yaw = 65535;
    mCreation->rotate(1);
    EXPECT_EQ(praxis.mRotation.yaw, 69175) << "the yaw is not wrapped";
    // One step of 3640 units back from 69175 would land on 65535 exactly. The strict bound
    // therefore needs the amount of the argument to count and not just its sign.
    mCreation->rotate(-2);
    EXPECT_LT(praxis.mRotation.yaw, 65535);

    mHost.mWorld = false;
    const std::size_t placed = praxis.mPlacements.size();
    mCreation->rotate(1);
    EXPECT_EQ(praxis.mPlacements.size(), placed) << "no world, no turn";

    // The world is still absent here, so the restore must not depend on it as a turn does.
    mCreation->createCharacter(L"A", L"B");
    EXPECT_EQ(praxis.mRotation, (CreationRotation{100, 0, 100})) << "the rotation of start() comes back";
    EXPECT_EQ(praxis.mPlacements.back().second, 1);
}

TEST_F(CharacterCreationTest, ZoomFiresOnlyOnChange)
{
    mCreation->start();
    loadDefinitions({definition(11, 1, 1, 1), definition(21, 2, 1, 1)});
    // The creation starts zoomed out, so asking for that state is no change and fires nothing.
    mCreation->setZoom(false);
    EXPECT_TRUE(mHost.mConsoleEvents.empty());
    mCreation->setZoom(true);
    mCreation->setZoom(true);
    mCreation->setZoom(false);
    // Changing the alignment while zoomed out fires no zoom event. The next zoom takes its name
    // from the alignment selected at that moment, hence "zoomInARU".
    mCreation->selectAlignment(2);
    mCreation->setZoom(!mCreation->isZoomed());
    EXPECT_EQ(mHost.mConsoleEvents, (std::vector<std::string>{"zoomInPraxis", "zoomOutPraxis", "zoomInARU"}));

    mHost.mAccount = false;
    mCreation->setZoom(false);
    EXPECT_FALSE(mCreation->isZoomed()) << "without an account the state still follows";
    EXPECT_EQ(mHost.mConsoleEvents.size(), 3u);
}

TEST_F(CharacterCreationTest, SkinTintsComeFromTheConfigurationInLinearSpace)
{
    mCreation->start();
    loadDefinitions({definition(11, 1, 1, 1)});
    ASSERT_EQ(mCreation->getSkinTintCount(), 2) << "values not of three parts are skipped";
    const CreationLinearColor first = mCreation->getSkinTint(0);
    EXPECT_FLOAT_EQ(first.r, 1.0f);
    // The tint is converted with a plain power of 2.2: 128/255 is about 0.502 and becomes about
    // 0.22. The ends 0 and 255 map to exactly 0 and 1, and alpha is always 1 in these checks.
    EXPECT_NEAR(first.g, std::pow(128.0f / 255.0f, 2.2f), 1e-6);
    EXPECT_FLOAT_EQ(first.b, 0.0f);
    EXPECT_FLOAT_EQ(first.a, 1.0f);
    const CreationLinearColor second = mCreation->getSkinTint(1);
    // The expected value is only about 0.000005, so the tolerance has to be far smaller than the
    // one used for the first tint to prove anything.
    EXPECT_NEAR(second.r, std::pow(1.0f / 255.0f, 2.2f), 1e-9) << "empty parts are dropped: 1,,2,3 is 1,2,3";
    EXPECT_THROW(mCreation->getSkinTint(2), std::out_of_range);

    // Selecting a tint dresses the preview again at once; no flush is needed before looking at the
    // being.
    mCreation->selectSkinTint(1);
    EXPECT_EQ(mHost.mPreviews[1].mSkin, second);
    mCreation->selectSkinTint(7);
    EXPECT_EQ(mHost.mPreviews[1].mSkin, (CreationLinearColor{0, 0, 0, 1})) << "an unlisted tint shows none";
}

TEST_F(CharacterCreationTest, AppearanceCompletionsOfPreviewsStopTheirTurnUntilRestored)
{
    mCreation->start();
    auto& hub = ARVEventManager::GetInstance();
    // Being 502 belongs to alignment 2, which is not the one on stage, and no definitions are
    // loaded. start() alone must make the creation watch the previews of both alignments.
    hub.Emit(new Event_AppearanceJob_Completed, GameEntitySubject::FromEntityId(502));
    mQueued.flush();
    EXPECT_EQ(mHost.mPreviews[2].mTurnsCleared, 1);

    // Creating the character restores the previews, which also ends the watching. The second
    // completion must leave the count at 1.
    mCreation->createCharacter(L"A", L"B");
    hub.Emit(new Event_AppearanceJob_Completed, GameEntitySubject::FromEntityId(502));
    mQueued.flush();
    EXPECT_EQ(mHost.mPreviews[2].mTurnsCleared, 1) << "restored previews are no longer watched";

    // Regression: destroyed between start() and a restore, the creation
    // left its completion handlers subscribed.
    mCreation->start();
    mCreation.reset();
    // Being 501 has had no completion so far, so a count of 0 shows that no handler of the
    // destroyed creation ran.
    hub.Emit(new Event_AppearanceJob_Completed, GameEntitySubject::FromEntityId(501));
    mQueued.flush();
    EXPECT_EQ(mHost.mPreviews[1].mTurnsCleared, 0);
}

// Regression: the choice buttons stepped through every archetype and gender
// the game knows, so most clicks asked for a body the data does not offer
// and changed nothing.
TEST_F(CharacterCreationTest, TheChoicesStepOnlyThroughWhatTheDefinitionsOffer)
{
    using Choice = CharacterCreation::Choice;
    mCreation->start();
    EXPECT_TRUE(mCreation->offeredValues(Choice::Gender).empty()) << "before the definitions";
    // With nothing offered there is no next value. The step must leave the selection unset, so
    // that the load still starts at the smallest values, as checked below.
    mCreation->selectNext(Choice::Gender);
    // The sample's bodies: Praxis archetype 2 in both genders, archetype 1
    // male; ARU archetype 2 male.
    loadDefinitions({definition(1, 1, 2, 1), definition(2, 1, 2, 2), definition(3, 1, 1, 1), definition(4, 2, 2, 1)});
    // Each row gives the state after its step, and the rows build on each other, so their order
    // matters. Moving to alignment 2 turns archetype 1 into 2, the only one there. Moving back
    // keeps archetype 2, because alignment 1 offers it as well.
    const struct
    {
        const char* what;
        Choice step;
        std::int32_t alignment, archetype, gender;
        std::vector<std::int32_t> archetypes, genders;
    } steps[] = {
        {"the next archetype", Choice::Archetype, 1, 2, 1, {1, 2}, {1, 2}},
        {"the next gender", Choice::Gender, 1, 2, 2, {1, 2}, {1, 2}},
        {"genders wrap round", Choice::Gender, 1, 2, 1, {1, 2}, {1, 2}},
        {"archetypes wrap round", Choice::Archetype, 1, 1, 1, {1, 2}, {1}},
        {"the only gender stays", Choice::Gender, 1, 1, 1, {1, 2}, {1}},
        {"the other alignment", Choice::Alignment, 2, 2, 1, {2}, {1}},
        {"the only archetype stays", Choice::Archetype, 2, 2, 1, {2}, {1}},
        {"alignments wrap round", Choice::Alignment, 1, 2, 1, {1, 2}, {1, 2}},
    };
    EXPECT_EQ(mCreation->getArchetype(), 1);
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        mCreation->selectNext(step.step);
        EXPECT_EQ(mCreation->getAlignment(), step.alignment);
        EXPECT_EQ(mCreation->getArchetype(), step.archetype);
        EXPECT_EQ(mCreation->getGender(), step.gender);
        EXPECT_EQ(mCreation->offeredValues(Choice::Alignment), (std::vector<std::int32_t>{1, 2}));
        EXPECT_EQ(mCreation->offeredValues(Choice::Archetype), step.archetypes);
        // The genders offered depend on the archetype as well as the alignment: in alignment 1,
        // archetype 2 offers both and archetype 1 only gender 1.
        EXPECT_EQ(mCreation->offeredValues(Choice::Gender), step.genders);
    }
}
