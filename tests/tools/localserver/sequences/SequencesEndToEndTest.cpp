// A level script the server starts, from the local server to the sample
// world: the server's onSequence for the Training Drone names the cooked
// event sequence 510, which the client asks the server for; the play waits
// for the drone's appearance (its view type spares it), then the sample map's
// "DroneGreeting" then plays on the drone's game pawn (its attack, on the
// scripted node of the body's animation tree), and the
// object the server names for "Greeted", which is no object of the map, is
// refused with a log line.
#include "tests/entities/e2e/GameEntitiesEndToEnd.h"

#include "cooked/CookedKismetEvents.h"
#include "cooked/LibCategoryRegistry.h"
#include "events/ARVEventManager.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "player/appearance/AppearanceJobs.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSequence.h"
#include "world/LevelScripting.h"
#include "world/SeqAnimActions.h"

#include <filesystem>

using namespace EndToEnd;

namespace
{
    constexpr EntityID DroneId = 2001;

    constexpr const char* WorldFile = R"(<LocalWorld>
  <UpdateFrequency> 10 </UpdateFrequency>
  <Account> <Id> 1000 </Id> <Type> Account </Type> </Account>
  <Entity>
    <Id> 2001 </Id> <Type> ARVMob </Type> <Space> 1 </Space> <Position> 0 0 0 </Position>
    <Move> <Position> 0 0 0 </Position> <Velocity> 0 0 0 </Velocity> <Yaw> 0 </Yaw> </Move>
    <Call> <Method> onVisible </Method> </Call>
    <Call> <Method> onEntityFlags </Method> <Arg> <Name> aFlags </Name> <Value> 0 </Value> </Arg> </Call>
    <Call>
      <Method> BeingAppearance </Method>
      <Arg> <Name> BodySet </Name> <Value> Characters.HumanMale.HumanMale </Value> </Arg>
      <Arg> <Name> ComponentList </Name> <Element> Characters.HumanMale.HeadA </Element> </Arg>
    </Call>
    <Call>
      <Method> onEntityTint </Method>
      <Arg> <Name> primaryColorId </Name> <Value> 0 </Value> </Arg>
      <Arg> <Name> secondaryColorId </Name> <Value> 0 </Value> </Arg>
      <Arg> <Name> skinColorId </Name> <Value> 0 </Value> </Arg>
    </Call>
    <Call>
      <Method> onSequence </Method>
      <Arg> <Name> SourceID </Name> <Value> 2001 </Value> </Arg>
      <Arg> <Name> KismetEventSetSeqID </Name> <Value> 510 </Value> </Arg>
      <Arg> <Name> ViewType </Name> <Value> 1 </Value> </Arg>
      <Arg> <Name> NameValuePairs </Name>
        <Element> <name> Greeted </name> <value> Transient.Elsewhere </value> </Element>
      </Arg>
    </Call>
  </Entity>
  <LogOffOn> logOff </LogOffOn>
</LocalWorld>
)";

    // The drone's body without compositing (no compositing host here): the
    // sample body's skeleton and animations, whose animation tree the game
    // pawn plays.
    class BodyJob final : public PawnAppearanceJob
    {
    public:
        explicit BodyJob(std::int32_t aEntityId) : PawnAppearanceJob(aEntityId) {}

    protected:
        void start() override
        {
            if (APawn* target = pawn())
            {
                appDressPawnMesh(*target, appLoadSkeletalMesh(L"Characters.HumanMale.Body"), L"Characters.HumanMale.Body");
                // The body set's tree, as a composited appearance gives it.
                std::wstring error;
                if (auto* game = AARVGamePawn::Cast(target))
                    game->SetBodySet(appLoadBodySet(L"Characters.HumanMale.HumanMale", error), {});
                CompositedAppearanceProxy(EntityAppearanceLog::create(0)).applyToPawn(*target, nullptr,
                                                                                      target->Mesh->SkeletalMesh);
            }
            complete();
        }
    };

    class BodyAppearance final : public QuietAppearanceBackend
    {
    public:
        JobRef createStaticMeshJob(const std::wstring&, std::int32_t aEntityId, const std::wstring&,
                                   const ComponentSet&) override
        {
            return JobRef(new BodyJob(aEntityId));
        }
        JobRef createMissingAssetJob(std::int32_t aEntityId) override { return JobRef(new BodyJob(aEntityId)); }
        JobRef createCompositedJob(const AppearanceTint&, std::int32_t aEntityId, const std::wstring&,
                                   const ComponentSet&) override
        {
            return JobRef(new BodyJob(aEntityId));
        }
    };

    class SequencesEndToEnd : public GameEntitiesEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerTest::SetUp();
            namespace fs = std::filesystem;
            mCache = mFolder / "cache";
            LibCategoryRegistry::Initialize(DRX::widen(mCache.string()), &ARVEventManager::GetInstance());
            CreateCookedCategories({});
            StartLevelScripting();
            // The game's pawns, which play the body's animation tree.
            RegisterARVAnimClasses();
            GameEntityManager::setGamePawnClass(AARVGamePawn::StaticClass());
            std::string error;
            ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
            ASSERT_NE(GetGameSequence(mWorld->GetPersistentLevel()), nullptr);
            ASSERT_NO_FATAL_FAILURE(startGameEntities(mBackend, 4));
            GCallbackEvent->Send(CALLBACK_PostLoadMap); // a level is loaded: jobs may run
        }
        void TearDown() override
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            LibCategoryRegistry::GetInstance().clear();
            GameEntitiesEndToEnd::TearDown();
            GameEntityManager::setGamePawnClass(nullptr);
        }

        BodyAppearance mBackend;
        std::filesystem::path mCache;
    };
}

TEST_F(SequencesEndToEnd, TheServersSequencePlaysTheDronesAttackAndItsForeignObjectIsRefused)
{
    LocalServerProcess server(KEY, TICKET, {"--world", writeWorld(WorldFile).string()});
    ASSERT_TRUE(server.started());
    testing::internal::CaptureStderr();
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    GameEntityManager& manager = GameEntityManager::GetInstance();
    const auto dronePawn = [&]() -> APawn* {
        GameEntityBase* drone = manager.getEntity(DroneId, true);
        return drone != nullptr ? drone->getPawn() : nullptr;
    };
    const auto attacking = [&] {
        AARVGamePawn* pawn = AARVGamePawn::Cast(dronePawn());
        TickLevelSequences(0.01f);
        if (pawn == nullptr || pawn->Mesh == nullptr)
            return false;
        UAnimNode* tree = pawn->Mesh->Animations;
        UAnimNode* node = tree != nullptr ? tree->FindAnimNode(FName(L"Scripted")) : nullptr;
        const auto* player = node != nullptr && node->IsA(UAnimNodeSequence::StaticClass())
                                 ? static_cast<const UAnimNodeSequence*>(node)
                                 : nullptr;
        return player != nullptr && player->bPlaying && player->AnimSeqName == FName(L"attack");
    };
    const bool played = runUntil(attacking);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(played) << log << "pawn: " << (dronePawn() != nullptr) << ", cooked sequence 510: "
                        << static_cast<bool>(LibCategoryRegistry::getElement<CookedKismetEventSequenceData>(510));
    EXPECT_NE(log.find("Object Transient.Elsewhere named by a level script is not an object of this map; skipped"),
              std::string::npos)
        << log;

    ARVEventManager::GetInstance().Emit(new Event_NetOut_Disconnect);
    ASSERT_TRUE(runUntil([&] { return !manager.hasServerConnection(); }));
}
