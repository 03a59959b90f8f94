/*
 * Drives a game entity through the server events addressed to it and checks what it stores,
 * announces and asks of its surroundings. The fixture publishes an appearance manager with a fake
 * backend, creates entity 7 and sends events immediately, so their effects can be read on the next
 * line. Appearance requests are judged by the reasons in the backend log, and other effects by the
 * records of the fake services. An entity has to emit its destruction before it is released, which
 * is why the fixture and several tests do this in two steps.
 */
#include "EntityTestSupport.h"

#include "entities/GameAppearanceManager.h"
#include "entities/GameEntity.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnActorComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using EntityTest::CheckRecorder;

    constexpr std::int32_t Id = 7;

    // Hostility comes from a virtual method, so this override gives a hostile entity without any
    // server data.
    class HostileEntity final : public GameEntity
    {
    public:
        bool isHostile() const override { return true; }
    };

    // Records the announcements of entity changes.
    struct AnnouncementLog
    {
        // The property handler is connected for the subject of entity 7, the other two without a
        // subject. All three append to one list, so the order across event kinds can be tested.
        AnnouncementLog()
        {
            auto& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &AnnouncementLog::onPvp);
            hub.Connect(GameEntitySubject::FromEntityId(Id), this, &AnnouncementLog::onProperty);
            hub.Connect(this, &AnnouncementLog::onInteraction);
        }
        // The hub was given this object's address, so each connection is undone with the same
        // arguments before the log goes out of scope.
        ~AnnouncementLog()
        {
            auto& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &AnnouncementLog::onPvp);
            hub.Disconnect(GameEntitySubject::FromEntityId(Id), this, &AnnouncementLog::onProperty);
            hub.Disconnect(this, &AnnouncementLog::onInteraction);
        }
        void onPvp(const Event_Player_PvpUpdate* aEvent, void*) { mLines.push_back("pvp " + std::to_string(aEvent->mEntityId)); }
        void onProperty(const Event_Entity_PropertyUpdate* aEvent, GameEntitySubject)
        {
            mLines.push_back("property " + std::to_string(aEvent->mType) + "=" + std::to_string(aEvent->mValue));
        }
        void onInteraction(const Event_Entity_InteractionUpdate*, void*) { mLines.push_back("interaction"); }
        std::vector<std::string> mLines;
    };

    class GameEntityTest : public EntityTest::WorldTest
    {
    protected:
        // The appearance manager is in the services before the entity exists, so even a request
        // made during init would find it.
        void SetUp() override
        {
            WorldTest::SetUp();
            mManager = std::make_unique<GameAppearanceManager>(mBackend, 8, false);
            mServices.mAppearanceManager = mManager.get();
            mEntity = Make<GameEntity>();
        }
        // The reverse of the set-up: the entity goes while its manager is still there, then the
        // services drop the pointer, and the manager is freed last. Tests that have already
        // released mEntity may pass through here, since Destroy accepts null.
        void TearDown() override
        {
            Destroy(mEntity);
            mServices.mAppearanceManager = nullptr;
            mManager.reset();
            WorldTest::TearDown();
        }

        // Returns the base pointer whatever T is, so derived entities can be handed to Destroy as
        // well. The caller must do that, because releasing the pointer alone skips emitDestroyed.
        template <class T>
        std::unique_ptr<GameEntity> Make(std::int32_t aId = Id)
        {
            auto entity = std::make_unique<T>();
            entity->init(aId, 1, 2);
            return entity;
        }
        // Emitting comes before the release: it ends the event connections and hides a cursor that
        // is still shown, as later tests check.
        static void Destroy(std::unique_ptr<GameEntity>& aEntity)
        {
            if (aEntity != nullptr)
                aEntity->emitDestroyed();
            aEntity.reset();
        }

        // The filler sets just the properties a test wants, so an empty one produces an event with
        // all of them missing. The subject chooses the receiving entity, and the handlers have run
        // by the time this returns.
        template <class E>
        static void Send(const std::function<void(E&)>& aFill, std::int32_t aId = Id)
        {
            E event;
            aFill(event);
            event.mSubject = GameEntitySubject::FromEntityId(aId);
            event.emitImmediate(ARVEventManager::GetInstance());
        }
        // The property must be stored as a 64-bit unsigned value. The test of dropped events sends
        // the same name as an int32 and has it rejected.
        static void SendFlags(std::uint64_t aFlags)
        {
            Send<Event_NetIn_EntityFlags>([&](auto& e) { e.setProperty("aFlags", aFlags); });
        }
        static void SendInteraction(std::uint64_t aType)
        {
            Send<Event_NetIn_InteractionType>([&](auto& e) { e.setProperty("TypeId", aType); });
        }
        // Position is the one thing that varies. Yaw 1.0 and pitch 0.5 are fixed, in radians, and
        // the rotation expected in the move test is derived from them.
        static void SendMove(float aX, float aY, float aZ)
        {
            Send<Event_NetIn_onEntityMove>([&](auto& e) {
                e.setProperty("locationX", aX);
                e.setProperty("locationY", aY);
                e.setProperty("locationZ", aZ);
                for (const char* name : {"velocityX", "velocityY", "velocityZ", "roll"})
                    e.setProperty(name, 0.0f);
                e.setProperty("yaw", 1.0f);
                e.setProperty("pitch", 0.5f);
            });
        }
        // The reasons of the appearance log's lines, in order.
        std::vector<std::string> Reasons() const
        {
            std::vector<std::string> reasons;
            for (const std::wstring& line : mBackend.mLog)
            {
                // The 9 skips the marker "reason: '" itself, so start is the first character of
                // the reason. The text then runs to the closing quote followed by a dash: from
                // "reason: 'commit' - " it takes "commit".
                const std::size_t start = line.find(L"reason: '") + 9;
                reasons.push_back(appToUTF8(line.substr(start, line.find(L"' - ", start) - start)));
            }
            return reasons;
        }

        EntityTest::FakeBackend mBackend;
        std::unique_ptr<GameAppearanceManager> mManager;
        std::unique_ptr<GameEntity> mEntity;
    };
}

TEST_F(GameEntityTest, PropertiesAreStoredAndAnnouncedPvpFirst)
{
    AnnouncementLog log;
    Send<Event_NetIn_EntityProperty>([](auto& e) {
        e.setProperty("type", std::int32_t{5});
        e.setProperty("value", std::int32_t{42});
    });
    // Neither the large type number nor the negative value gets special treatment: both are stored
    // and announced like any other.
    Send<Event_NetIn_EntityProperty>([](auto& e) {
        e.setProperty("type", std::int32_t{1234});
        e.setProperty("value", std::int32_t{-1});
    });
    Send<Event_NetIn_EntityProperty>([](auto& e) {
        e.setProperty("type", std::int32_t{3});
        e.setProperty("value", std::int32_t{9});
    }, 8); // another entity's
    EXPECT_EQ(log.mLines, (std::vector<std::string>{"pvp 7", "property 5=42", "pvp 7", "property 1234=-1"}));
    EXPECT_EQ(mEntity->getEntityProperty(1234), -1);
    // A property that was not received reads as 0. Here it also shows that the event for entity 8
    // did not reach entity 7.
    EXPECT_EQ(mEntity->getEntityProperty(3), 0);

    // The first event stored 42 under type 5, and ownership is decided by comparing that value
    // with the id of the other entity.
    EntityTest::TestEntity owner(42);
    EntityTest::TestEntity stranger(43);
    EXPECT_TRUE(mEntity->isOwnedBy(owner));
    EXPECT_FALSE(mEntity->isOwnedBy(stranger));
}

TEST_F(GameEntityTest, AServerEventWithoutAPropertyItReadsIsDroppedWhole)
{
    // Pairs the expression text of the expected check with an event that triggers it.
    struct Case
    {
        const char* check;
        std::function<void()> send;
    };
    // Each event lacks one property that its handler reads. The flags case does carry the right
    // name but with an int32 value, which shows that lookup goes by type as well as name.
    const Case cases[] = {
        {"aEvent->getProperty( \"value\", propValue )",
         [] { Send<Event_NetIn_EntityProperty>([](auto& e) { e.setProperty("type", std::int32_t{3}); }); }},
        {"aEvent->getProperty( \"aFlags\", flags )",
         [] { Send<Event_NetIn_EntityFlags>([](auto& e) { e.setProperty("aFlags", std::int32_t{1}); }); }},
        {"aEvent->getProperty( \"BodySetName\", staticBodySetName )",
         [] { Send<Event_NetIn_onStaticMeshNameUpdate>([](auto& e) { e.setProperty("StaticMeshName", "Rock"); }); }},
        {"aEvent->getProperty( \"roll\", roll)", [] {
             // Everything but the roll is present, and yet the entity must not count as positioned
             // afterwards.
             Send<Event_NetIn_onEntityMove>([](auto& e) {
                 for (const char* name : {"locationX", "locationY", "locationZ", "velocityX", "velocityY", "velocityZ",
                                          "yaw", "pitch"})
                     e.setProperty(name, 1.0f);
             });
         }},
        {"aEvent->getProperty(\"kismetEventSetId\",kismetEventSetId)",
         [] { Send<Event_NetIn_onKismetEventSetUpdate>([](auto&) {}); }},
        {"aEvent->getProperty( \"skinColorId\", skinColor )", [] {
             // Two of the three colours arrive. Applying them would leave a mixed tint, so the
             // handler has to wait for all of them before it stores any.
             Send<Event_NetIn_EntityTint>([](auto& e) {
                 e.setProperty("primaryColorId", std::uint32_t{1});
                 e.setProperty("secondaryColorId", std::uint32_t{2});
             });
         }},
        {"aEvent->getProperty<uint64>(\"TypeId\", mInteractionType)",
         [] { Send<Event_NetIn_InteractionType>([](auto&) {}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.check);
        // The records are shared by all cases, so they are cleared to let each case be compared
        // with its own check alone.
        CheckRecorder::Checks().clear();
        c.send();
        EXPECT_EQ(CheckRecorder::Checks(), std::vector<std::string>{c.check});
    }
    // From here on the stored state is examined: values that did arrive, such as the mesh name
    // "Rock", must not have been kept either.
    EXPECT_EQ(mEntity->getEntityProperty(3), 0);
    EXPECT_FALSE(mEntity->hasReceivedFlags());
    EXPECT_TRUE(mEntity->getStaticMeshName().empty());
    EXPECT_FALSE(mEntity->isPositioned());
    EXPECT_TRUE(mServices.mKismetRequests.empty());
    EXPECT_FALSE(mEntity->hasReceivedTintData());
    EXPECT_TRUE(mBackend.mLog.empty());
}

TEST_F(GameEntityTest, AppearanceInputsAskForAnUpdateNamedAfterThemselves)
{
    mEntity->setStaticMeshName(L"");
    mEntity->setBodySetName(L"");
    EXPECT_TRUE(mBackend.mLog.empty()) << "empty names ask for nothing";

    // Both names travel in one event. Each setter logs its own request, and the commit that
    // follows turns them into a single job.
    Send<Event_NetIn_onStaticMeshNameUpdate>([](auto& e) {
        e.setProperty("StaticMeshName", "Props.Crate");
        e.setProperty("BodySetName", "Crates");
    });
    EXPECT_EQ(Reasons(), (std::vector<std::string>{"GameEntity::setStaticMeshName", "GameEntity::setBodySetName",
                                                    "commit transation"}));
    EXPECT_EQ(mBackend.mJournal, (std::vector<std::string>{"run mesh 7"})) << "one job for the two changes";
    EXPECT_EQ(mBackend.mLastStaticMesh, L"Props.Crate");
    EXPECT_EQ(mEntity->getBodySetName(), L"Crates");

    mBackend.mLog.clear();
    mEntity->addClientComponent(L"Glow");
    // The set does not grow on the second addition, but the request is made all the same. Removing
    // a component that is absent asks for an update too.
    mEntity->addClientComponent(L"Glow");
    mEntity->removeClientComponent(L"Missing");
    EXPECT_EQ(Reasons(), (std::vector<std::string>{"GameEntity::addClientComponent", "GameEntity::addClientComponent",
                                                    "GameEntity::removeClientComponent"}));
    EXPECT_EQ(mEntity->getClientComponents(), (GameEntity::ComponentSet{L"Glow"}));
}

TEST_F(GameEntityTest, OnlyTheFirstFlagUpdateAsksForAnAppearance)
{
    AnnouncementLog log;
    // Gives the entity a mesh, and thereby something to build. The log is cleared afterwards, so
    // that the request from this call is not counted with those from the flags.
    mEntity->setStaticMeshName(L"Props.Crate");
    mBackend.mLog.clear();
    SendFlags(0x10);
    // The later flags still replace the stored value and announce an interaction change. Just the
    // appearance request is missing.
    SendFlags(0x20);
    EXPECT_EQ(Reasons(), (std::vector<std::string>{"GameEntity::setFlags"}));
    EXPECT_EQ(mEntity->getFlags(), 0x20u);
    EXPECT_EQ(log.mLines, (std::vector<std::string>{"interaction", "interaction"}));
}

TEST_F(GameEntityTest, TheClientAddsItsOwnInteractionBits)
{
    SendFlags(GameEntity::FlagMarkInteraction);
    // The marked bit is merged in when a type arrives, so the result is the server's 0x1 together
    // with that bit.
    SendInteraction(0x1);
    EXPECT_EQ(mEntity->getInteractionType(), 0x1 | GameEntity::InteractionMarkedBit);
    // Clearing the flag does not recompute the mask. The bit disappears with the next type
    // message, although that message carries the same 0x1.
    SendFlags(0);
    EXPECT_EQ(mEntity->getInteractionType(), 0x1 | GameEntity::InteractionMarkedBit) << "kept until the next type";
    SendInteraction(0x1);
    EXPECT_EQ(mEntity->getInteractionType(), 0x1u);

    // With no flags and no server type, the hostile bit is the whole mask after updateInteraction.
    std::unique_ptr<GameEntity> hostile = Make<HostileEntity>(8);
    hostile->updateInteraction();
    EXPECT_EQ(hostile->getInteractionType(), GameEntity::InteractionHostileBit);
    Destroy(hostile);
}

TEST_F(GameEntityTest, TheInteractionPicksItsComponentAndCursorByPriority)
{
    // The numbers are bit positions, and the first entry whose bit is set wins. Bits 1 and 3
    // together make the mask 10: the component list starts with 3 and gives CompA, the cursor list
    // starts with 1 and gives CursorB.
    mServices.mComponents = {{3, L"CompA"}, {1, L"CompB"}};
    mServices.mCursors = {{1, L"CursorB"}, {3, L"CursorA"}};
    SendInteraction((1u << 1) | (1u << 3));
    EXPECT_EQ(mEntity->getInteractionComponent(), L"CompA");
    EXPECT_EQ(mEntity->getClientComponents(), (GameEntity::ComponentSet{L"CompA"}));

    mEntity->showInteractionCursor();
    EXPECT_EQ(mServices.mCursorStack, (std::vector<std::wstring>{L"CursorB"}));

    // Bit 1 is gone, so the shown cursor changes to CursorA. The stack keeps one entry, which
    // means the old cursor was taken off and not covered.
    SendInteraction(1u << 3); // the cursor follows the new mask at once
    EXPECT_EQ(mEntity->getClientComponents(), (GameEntity::ComponentSet{L"CompA"}));
    EXPECT_EQ(mServices.mCursorStack, (std::vector<std::wstring>{L"CursorA"}));

    // The component of the old mask must be removed as well as the new one added, or both would
    // remain in the set.
    SendInteraction(1u << 1);
    EXPECT_EQ(mEntity->getClientComponents(), (GameEntity::ComponentSet{L"CompB"}));

    mEntity->emitDestroyed(); // hides the cursor
    EXPECT_TRUE(mServices.mCursorStack.empty());
    // Released here because destruction has already been emitted. TearDown then finds null and
    // does not emit it a second time.
    mEntity.reset();
}

TEST_F(GameEntityTest, AnEntityWithoutACursorLeavesOtherCursorsAlone)
{
    // Hiding the cursor of an entity whose interaction has no cursor image popped the cursor another entity had pushed.
    mServices.mCursors = {{2, L"Talk"}};
    std::unique_ptr<GameEntity> talker = Make<GameEntity>(8);
    talker->setFlags(0);
    Send<Event_NetIn_InteractionType>([](auto& e) { e.setProperty("TypeId", std::uint64_t{1u << 2}); }, 8);
    talker->showInteractionCursor();
    mEntity->showInteractionCursor(); // no interaction: no cursor
    // Hiding must take off just what this entity pushed. It pushed nothing, so the talker's cursor
    // has to remain on the stack.
    mEntity->hideInteractionCursor();
    EXPECT_EQ(mServices.mCursorStack, (std::vector<std::wstring>{L"Talk"}));
    talker->hideInteractionCursor();
    EXPECT_TRUE(mServices.mCursorStack.empty());
    Destroy(talker);
}

TEST_F(GameEntityTest, ColourIdsBecomeLinearColoursOfFullAlpha)
{
    struct Case
    {
        std::uint32_t id;
        FLinearColor expected;
    };
    // Each colour byte is scaled to 0..1 and raised to the power 2.2: 128 / 255 is about 0.502,
    // which becomes about 0.22.
    const float half = std::pow(128.0f / 255.0f, 2.2f);
    // From the top byte down the id holds red, green and blue. The expected alpha is 1 whatever
    // the low byte contains, be it 0x00 or 0xAB.
    const Case cases[] = {
        {0xFF000000u, {1.0f, 0.0f, 0.0f, 1.0f}},
        {0xFF0000ABu, {1.0f, 0.0f, 0.0f, 1.0f}}, // the low byte is ignored
        {0x00FF0000u, {0.0f, 1.0f, 0.0f, 1.0f}},
        {0x0000FF00u, {0.0f, 0.0f, 1.0f, 1.0f}},
        {0x80808000u, {half, half, half, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        const FLinearColor colour = GameEntity::ColorFromId(c.id);
        EXPECT_FLOAT_EQ(colour.R, c.expected.R);
        EXPECT_FLOAT_EQ(colour.G, c.expected.G);
        EXPECT_FLOAT_EQ(colour.B, c.expected.B);
        EXPECT_FLOAT_EQ(colour.A, 1.0f);
    }

    // The three ids light up different channels, so a mix-up between the secondary and the skin
    // colour would fail the checks below.
    Send<Event_NetIn_EntityTint>([](auto& e) {
        e.setProperty("primaryColorId", std::uint32_t{0xFF000000u});
        e.setProperty("secondaryColorId", std::uint32_t{0x00FF0000u});
        e.setProperty("skinColorId", std::uint32_t{0x0000FF00u});
    });
    EXPECT_TRUE(mEntity->hasReceivedTintData());
    EXPECT_FLOAT_EQ(mEntity->getTint().Secondary.G, 1.0f);
    EXPECT_FLOAT_EQ(mEntity->getTint().Skin.B, 1.0f);
    EXPECT_EQ(Reasons(), (std::vector<std::string>{"GameEntity::setTint"}));
}

TEST_F(GameEntityTest, ServerMovesAreConvertedIntoTheEngineFrame)
{
    // Metres become hundredths and the axes rotate: server z = 3 gives X = 300, x = 1 gives Y =
    // 100 and y = 2 gives Z = 200, plus the standing height.
    SendMove(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(mEntity->isPositioned());
    const FVector cached = mEntity->getLocation();
    EXPECT_FLOAT_EQ(cached.X, 300.0f);
    EXPECT_FLOAT_EQ(cached.Y, 100.0f);
    EXPECT_FLOAT_EQ(cached.Z, 200.0f + 91.9548f) << "no pawn to say how high it stands";
    // A full turn is 65536 units, so one radian is about 10430. Yaw 1.0 becomes 10430, and pitch
    // 0.5 becomes 5215 with its sign reversed.
    EXPECT_EQ(mEntity->getRotation(), (FRotator{-5215, 10430, 0}));

    EntityTest::ATestPawn* pawn = SpawnPawn();
    auto* cylinder = ConstructObject<UCylinderComponent>(UCylinderComponent::StaticClass(), pawn);
    // Once a pawn is set, half its cylinder's height replaces the default offset: the same move
    // now gives 200 + 44 = 244.
    cylinder->CollisionHeight = 44.0f;
    pawn->AttachComponent(cylinder);
    pawn->CollisionComponent = cylinder;
    mEntity->setPawn(pawn);
    SendMove(1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(pawn->Location.Z, 244.0f);

    // Having a position is not enough to be seen. The pawn stays hidden until the server's visible
    // event arrives.
    EXPECT_TRUE(pawn->bHidden);
    Send<Event_NetIn_onVisible>([](auto&) {});
    EXPECT_FALSE(pawn->bHidden);
}

TEST_F(GameEntityTest, TheKismetEventSetIsTakenWhenItsElementArrives)
{
    Send<Event_NetIn_onKismetEventSetUpdate>([](auto& e) { e.setProperty("kismetEventSetId", std::int32_t{31}); });
    EXPECT_EQ(mServices.mKismetRequests, (std::vector<std::int32_t>{31}));
    EXPECT_EQ(mServices.mKismetListeners, 1);

    const DRX::RefCountedObj<DRX::CountedBase> first(new DRX::CountedBase);
    // Category and id must both match. This call has the right category with the wrong id, the
    // next one the right id with the wrong category.
    mEntity->onKismetEventSetReady(6, 30, first);
    mEntity->onKismetEventSetReady(5, 31, first);
    EXPECT_FALSE(mEntity->getKismetEventSet());
    mEntity->onKismetEventSetReady(6, 31, first);
    EXPECT_EQ(mEntity->getKismetEventSet().get(), first.get());

    // Asking for set 32 does not clear set 31, so the entity has a usable set for the whole time
    // the new one is loading.
    Send<Event_NetIn_onKismetEventSetUpdate>([](auto& e) { e.setProperty("kismetEventSetId", std::int32_t{32}); });
    EXPECT_EQ(mEntity->getKismetEventSet().get(), first.get()) << "kept until the new one arrives";
}

TEST_F(GameEntityTest, WithoutMeshOrKitThereIsNoJobToMake)
{
    EXPECT_FALSE(mEntity->isReadyForAppearance());
    // Calling this on an entity that is not ready returns an empty job and records a check, so
    // callers should consult isReadyForAppearance first.
    EXPECT_FALSE(mEntity->createAppearanceJob(mBackend));
    EXPECT_EQ(CheckRecorder::Checks(), (std::vector<std::string>{"INVALID_APPEARANCE_KIT != mAppearanceKitID"}));
}

TEST_F(GameEntityTest, TheEffectListLivesWithTheEntity)
{
    EXPECT_EQ(mServices.mLiveEffectSets, (std::vector<std::int32_t>{Id}));
    EXPECT_NE(mEntity->getEffects(), nullptr);
    // Announcing destruction ends the kismet listener and the server event connections at once.
    // The effect set goes with the object itself, at the reset below.
    mEntity->emitDestroyed();
    EXPECT_EQ(mServices.mLiveEffectSets.size(), 1u) << "kept until destruction";
    EXPECT_EQ(mServices.mKismetListeners, 0);
    SendFlags(1);
    EXPECT_FALSE(mEntity->hasReceivedFlags()) << "disconnected";
    mEntity.reset();
    EXPECT_TRUE(mServices.mLiveEffectSets.empty());
}
