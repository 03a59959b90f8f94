// The game's appearance jobs on the entity model: a being of the sample male
// body dressed through the appearance manager, then given the look the
// server sends when the Combat Vest is worn; and the proxies and the body
// visualization manager on their own.
#include "AppearanceTestSupport.h"

#include "entities/BWClassMap.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "events/ARVEventManager.h"
#include "events/WorldEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/MemoryOStream.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "player/appearance/AppearanceJobs.h"
#include "player/appearance/AppearanceLoader.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/BodyVisualizationManager.h"
#include "player/appearance/CompositorError.h"

#include "platform/engine/UnObjectPath.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace AppearanceTest;

namespace
{
    constexpr EntityID BeingId = 3101;
    const std::wstring Male = L"Characters.HumanMale.HumanMale";
    // The look a being starts with in these tests. Tests add gear to a copy and later set this one
    // again to take the gear off.
    const std::set<std::wstring> Entered = {L"Characters.HumanMale.HeadA", L"Characters.HumanMale.TorsoA",
                                            L"Characters.HumanMale.LegsA", L"Characters.HumanMale.HandsA"};

    // Counts finished appearance jobs for as long as it lives. It has to exist before the look is
    // set, or the first completion is missed, and it disconnects in its destructor because the
    // event manager outlives it and would go on calling a dead object.
    struct Completions
    {
        Completions() { ARVEventManager::GetInstance().Connect(this, &Completions::onCompleted); }
        ~Completions() { ARVEventManager::GetInstance().Disconnect(this, &Completions::onCompleted); }
        void onCompleted(const Event_AppearanceJob_Completed*, GameEntitySubject) { ++count; }
        int count = 0;
    };

    class WornLookTest : public Fixture
    {
    protected:
        // Builds the surroundings a being needs, in order: a world with its persistent level, the
        // entity classes, the network registry, the appearance manager, and last the being itself.
        // The class table must be loaded before "ARVBeing" can be looked up by name. A fatal
        // assertion in here skips the test body, but TearDown still runs.
        void SetUp() override
        {
            Fixture::SetUp();
            UWorld* world = ConstructObject<UWorld>();
            // Rooted so that garbage collection leaves the world alone while the global points to
            // it.
            world->AddToRoot();
            GWorld = world;
            ULevel::GetPersistentLevel(world);
            GameEntityManager& manager = GameEntityManager::GetInstance();
            ASSERT_TRUE(BWClassMap::InitEntityClassTable(BWResource(std::string(ARV_CONTENT_DIR) + "/Res")));
            GameEntityManager::registerEntityClasses();
            RegisterNetworkEvents(mEventTypes, mRegistry);
            manager.setRpcRegistry(&mRegistry);
            manager.createAppearanceManager(mBackend, 4);
            const Event_Level_PostLoad loaded;
            ARVEventManager::GetInstance().EmitImmediate(&loaded);
            // The being is created from an empty stream, so its look comes entirely from what the
            // test sets afterwards.
            MemoryOStream none;
            manager.onEntityEnter(BeingId, 1, 0);
            manager.onEntityCreate(BeingId, manager.typeIdOfName("ARVBeing"), 1, 0, none);
            // The cast gives null for an entity of another class, which the assertion below
            // catches as well as a missing one.
            mBeing = dynamic_cast<GameBeing*>(manager.getEntity(BeingId));
            ASSERT_NE(mBeing, nullptr);
        }
        void TearDown() override
        {
            // The manager was given the address of mRegistry, so it is shut down here, before the
            // fixture's members are destroyed.
            GameEntityManager::shutdown();
            Fixture::TearDown();
        }

        GameAppearanceBackend mBackend;
        EventTypeRegistry mEventTypes;
        // Built from mEventTypes, so it has to stay declared after it: members are initialised in
        // order of declaration.
        ARVNetworkManager::RpcRegistry mRegistry{mEventTypes};
        GameBeing* mBeing = nullptr;
    };
}

TEST_F(WornLookTest, TheVestInTheLookRecompositesThePawnWithTheVestOverTheTorso)
{
    Completions completions;
    {
        // The transaction joins the tint and the look into one job. The inner block ends it before
        // the count is checked, and the two setters together give one completion.
        const GameEntityBase::AppearanceTransaction transaction(*mBeing);
        mBeing->setTint(AppearanceTint{{0.3f, 0.3f, 0.3f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.8f, 0.6f, 0.5f, 1}});
        mBeing->setAppearance(Male, Entered);
    }
    ASSERT_EQ(completions.count, 1) << "no rendering thread: the job completes at once";
    APawn* pawn = mBeing->getPawn();
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(pawn->Mesh, nullptr);
    // Kept as the measure for the rest of the test: the dressed mesh must be another object with
    // another vertex count, and the undressed one must come back to this count.
    USkeletalMesh* plain = pawn->Mesh->SkeletalMesh;
    ASSERT_NE(plain, nullptr);

    // What the server sends once the vest is in the chest slot.
    std::set<std::wstring> worn = Entered;
    worn.insert(L"Characters.Gear.CombatVest");
    // Set outside a transaction, a single change starts a job by itself, so the count goes from 1
    // to 2.
    mBeing->setAppearance(Male, worn);
    ASSERT_EQ(completions.count, 2);
    EXPECT_EQ(pawn, mBeing->getPawn()) << "the same pawn, dressed again";
    USkeletalMesh* dressed = pawn->Mesh->SkeletalMesh;
    ASSERT_NE(dressed, nullptr);
    EXPECT_NE(dressed, plain);

    // The vest took the torso's slot: the mesh is head, vest, legs, hands.
    const AppearanceTint tint{};
    // The pawn shows only the merged mesh, so the same five components are run through a loader of
    // the test's own to see which were kept. Five go in and four visualizations come out, because
    // the vest and TorsoA want the same slot.
    AppearanceLoader loader(worn, tint, Male);
    loader.load();
    std::vector<std::wstring> kept;
    for (const UBodyComponent* component : loader.loadedComponents())
        kept.push_back(component->SourcePath);
    const auto findVest = std::find(kept.begin(), kept.end(), L"Characters.Gear.CombatVest");
    EXPECT_NE(findVest, kept.end());
    ASSERT_EQ(loader.keptVisualizations().size(), 4u) << "TorsoA dropped for the vest";
    EXPECT_NE(dressed->RenderData->Vertices.size(), plain->RenderData->Vertices.size());

    // Taken off: the entered look again.
    mBeing->setAppearance(Male, Entered);
    ASSERT_EQ(completions.count, 3);
    // Vertex counts are compared instead of pointers, since taking the vest off may composite a
    // new mesh with the same content.
    EXPECT_EQ(pawn->Mesh->SkeletalMesh->RenderData->Vertices.size(), plain->RenderData->Vertices.size());
}

TEST_F(WornLookTest, TheGamePawnTakesTheBodySetItsAnimSetsAndItsTreesNamedNodes)
{
    RegisterARVAnimClasses();
    // Has to be set before the look, because the pawn is created by the first appearance job.
    GameEntityManager::setGamePawnClass(AARVGamePawn::StaticClass());
    Completions completions;
    {
        const GameEntityBase::AppearanceTransaction transaction(*mBeing);
        mBeing->setTint(AppearanceTint{});
        mBeing->setAppearance(Male, Entered);
    }
    // The class is a static setting that later tests would inherit, so it is put back before the
    // first assertion that could leave the test early.
    GameEntityManager::setGamePawnClass(nullptr);
    ASSERT_EQ(completions.count, 1);
    AARVGamePawn* pawn = AARVGamePawn::Cast(mBeing->getPawn());
    ASSERT_NE(pawn, nullptr);
    std::wstring error;
    UBodySet* male = appLoadBodySet(Male, error);
    ASSERT_NE(male, nullptr);
    // Comparing pointers works because loading the same path again returns the body set the pawn
    // already uses.
    EXPECT_EQ(pawn->BodySet, male);
    ASSERT_NE(pawn->Mesh->Animations, nullptr) << "the composited mesh's tree is made with the look";
    // The component's list must hold exactly the set of the body set's first entry, with nothing
    // added or repeated.
    EXPECT_EQ(pawn->Mesh->AnimSets, std::vector<UAnimSet*>{male->AnimSetEntries[0].AnimSet});
    EXPECT_EQ(pawn->BlendNodes.size(), 1u);
    EXPECT_EQ(pawn->SequenceListNodes.size(), 1u);
    EXPECT_EQ(pawn->JumpSequenceNodes.size(), 1u);
    EXPECT_EQ(pawn->BodyStateSelector, 2);
    EXPECT_EQ(pawn->RangeSelector, 2);
}

namespace
{
    // A body set with slots Head and Hands; components written per test.
    class VisualizationTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            // The process id and the test name keep tests that run at the same time from writing
            // into each other's content directory.
            mRoot = std::filesystem::path(::testing::TempDir()) /
                    ("visualization-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(mRoot / "Characters" / "HumanMale");
            for (const char* part : {"Body", "HeadA", "HandsA"})
                std::filesystem::copy_file(
                    std::filesystem::path(ARV_CONTENT_DIR) / "Characters" / "HumanMale" / (std::string(part) + ".glb"),
                    mRoot / "Characters" / "HumanMale" / (std::string(part) + ".glb"),
                    std::filesystem::copy_options::overwrite_existing);
            // From here on object paths resolve inside the temporary tree, so a test's files are
            // found by the same kind of path as real content.
            FObjectPath::SetContentRoot(mRoot);
            // The two slots are the upper quarters of a 128 by 128 atlas: Head covers x 0 to 64
            // and Hands x 64 to 128, both y 0 to 64. They do not overlap, so a head part and a
            // hand part can be kept together.
            write("Test.bodyset", "RefMesh Characters.HumanMale.Body\nGroup Body\nParameter Diffuse\n"
                                  "Atlas Diffuse 128 128\nSlot Head 0 0 0.5 0.5\nSlot Hands 0.5 0 1 0.5\n");
        }
        void TearDown() override
        {
            Fixture::TearDown();
            std::error_code ignored;
            // The overload with an error code does not throw when the directory cannot be removed,
            // so cleaning up cannot fail a test that passed.
            std::filesystem::remove_all(mRoot, ignored);
        }
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a load reads it. Writing a name again replaces the earlier content.
        void write(const std::string& aName, const std::string& aText)
        {
            std::ofstream(mRoot / "Characters" / "HumanMale" / aName) << aText;
        }
        // The kept visualizations of aComponents (component file names).
        std::vector<FBodyVisualization*> load(std::set<std::wstring> aComponents)
        {
            // The component set and the loader are held in members so that they outlive this call.
            // The next call replaces the loader, so a test finishes with the returned pointers
            // before it loads again.
            mComponents = std::move(aComponents);
            mLoader = std::make_unique<AppearanceLoader>(mComponents, mTint, mSet);
            mLoader->load();
            return mLoader->keptVisualizations();
        }

        std::filesystem::path mRoot;
        std::wstring mSet = L"Characters.HumanMale.Test";
        std::set<std::wstring> mComponents;
        AppearanceTint mTint{};
        // Declared last so that it goes first, ahead of the component set, tint and body set name
        // it was built with.
        std::unique_ptr<AppearanceLoader> mLoader;
    };
}

TEST_F(VisualizationTest, TheVisualizePassMakesSocketParticleAndSoundComponentsAndNothingForMeshes)
{
    write("Plain.bodycomponent", "Visualization Characters.HumanMale.Test 0\nMesh Characters.HumanMale.HeadA Head\n");
    // A visualization line names the body set and the priority. A socket line names slot, socket,
    // skeletal mesh and static mesh, with "-" for a mesh that is absent; here both are given. The
    // socket and the particle share the Hands slot without conflict, since they belong to the same
    // visualization.
    write("Gear.bodycomponent", "Visualization Characters.HumanMale.Test 0\n"
                                "Socket Hands WeaponHand_R Characters.HumanMale.HandsA Gameplay.DebugUnknownAsset\n"
                                "Particle Hands WeaponHand_R Particles.Sprites.Glow\n");
    const auto kept = load({L"Characters.HumanMale.Plain", L"Characters.HumanMale.Gear"});
    ASSERT_EQ(kept.size(), 2u);
    // The proxy starts empty and is not filled from an actor, so there is nothing to reuse and all
    // that is made lands in its attach list.
    PawnAppearanceProxy proxy(EntityAppearanceLog::create(0));
    BodyVisualizationManager& manager = BodyVisualizationManager::GetInstance();
    for (FBodyVisualization* visualization : kept)
        manager.visualize(*visualization, proxy);
    std::vector<std::wstring> classes;
    for (const auto& entry : proxy.attachList())
        classes.push_back(entry.component->GetClass()->GetName());
    // A socket element with both meshes makes two; meshes and materials none.
    EXPECT_THAT(classes, ::testing::UnorderedElementsAre(L"SkeletalMeshComponent", L"StaticMeshComponent",
                                                         L"ParticleSystemComponent"));
    for (const auto& entry : proxy.attachList())
        EXPECT_EQ(entry.socket, FName(L"WeaponHand_R"));

    // Sound switched off (no device): the appearance fails with the text.
    write("Loud.bodycomponent", "Visualization Characters.HumanMale.Test 0\nSound Hands WeaponHand_R Sounds/Hit\n");
    const auto loud = load({L"Characters.HumanMale.Loud"});
    // The failure line after the call catches a silent return; the handler then checks the text of
    // the error.
    try
    {
        manager.visualize(*loud.at(0), proxy);
        ADD_FAILURE() << "no error";
    }
    catch (const compositor_error& error)
    {
        EXPECT_EQ(error.message(), L"Failed to create audio component for sound event `Sounds/Hit` for socket `WeaponHand_R`");
    }
}

TEST_F(VisualizationTest, AParticleElementSetsItsParametersByTypeAndPassesItsFlag)
{
    // Regression: scalar, colour and material parameters and flag bit 0 were dropped.
    write("Glow.bodycomponent", "Visualization Characters.HumanMale.Test 0\nParticle Hands WeaponHand_R Particles.Sprites.Glow\n");
    const auto kept = load({L"Characters.HumanMale.Glow"});
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept[0]->Particles.size(), 1u);
    // A reference and not a copy: the parameters and the flag set below must reach the
    // visualization that is passed on.
    FBodyParticle& element = kept[0]->Particles[0];
    auto* material = ConstructObject<UMaterialInstanceConstant>();
    // The type at the end decides which of the value fields counts. The other fields are filled
    // with neutral values.
    FBodyParticleParam size{FName(L"Size"), 2.5f, {}, {0, 0, 0, 255}, nullptr, FBodyParticleParam::Scalar};
    FBodyParticleParam offset{FName(L"Offset"), 0.0f, FVector(1, 2, 3), {0, 0, 0, 255}, nullptr, FBodyParticleParam::Vector};
    // Byte colours are expected as plain fractions of 255: 255 becomes 1.0 and 51 becomes 0.2.
    FBodyParticleParam tint{FName(L"Tint"), 0.0f, {}, {255, 0, 51, 255}, nullptr, FBodyParticleParam::Colour};
    // Carries a scalar of 7 although its type is Actor, so code that ignored the type would leave
    // a float named "Source" behind.
    FBodyParticleParam actor{FName(L"Source"), 7.0f, {}, {0, 0, 0, 255}, nullptr, FBodyParticleParam::Actor};
    FBodyParticleParam skin{FName(L"Skin"), 0.0f, {}, {0, 0, 0, 255}, material, FBodyParticleParam::Material};
    element.Parameters = {size, offset, tint, actor, skin};
    element.Flags = 1;
    PawnAppearanceProxy proxy(EntityAppearanceLog::create(0));
    BodyVisualizationManager::GetInstance().visualize(*kept[0], proxy);
    ASSERT_EQ(proxy.attachList().size(), 1u);
    const auto* particles = dynamic_cast<const UParticleSystemComponent*>(proxy.attachList()[0].component);
    ASSERT_NE(particles, nullptr);
    float scalar = 0.0f;
    EXPECT_TRUE(particles->GetFloatParameter(FName(L"Size"), scalar));
    EXPECT_EQ(scalar, 2.5f);
    FVector vector;
    EXPECT_TRUE(particles->GetVectorParameter(FName(L"Offset"), vector));
    EXPECT_EQ(vector.Z, 3.0f);
    FLinearColor colour;
    ASSERT_TRUE(particles->GetColorParameter(FName(L"Tint"), colour));
    EXPECT_FLOAT_EQ(colour.R, 1.0f);
    EXPECT_FLOAT_EQ(colour.B, 0.2f);
    EXPECT_EQ(particles->GetMaterialParameter(FName(L"Skin")), material);
    EXPECT_FALSE(particles->GetFloatParameter(FName(L"Source"), scalar)) << "an actor parameter sets nothing";
    // Bit 0 of the element's flags has to arrive as this flag on the component.
    EXPECT_EQ(particles->PrimitiveFlags & UParticleSystemComponent::PrimitiveFlagFromBody,
              UParticleSystemComponent::PrimitiveFlagFromBody);
}

TEST_F(VisualizationTest, TheSlotPassResolvesEverySlotAndAnUnknownOneFailsTheLoad)
{
    // The test body set has no slot "Feet". The load itself throws, before there is anything to
    // visualize.
    write("Stray.bodycomponent", "Visualization Characters.HumanMale.Test 0\nParticle Feet Grip Particles.Sprites.Glow\n");
    try
    {
        load({L"Characters.HumanMale.Stray"});
        ADD_FAILURE() << "no error";
    }
    catch (const compositor_error& error)
    {
        EXPECT_EQ(error.message(), L"Failed to find body slot `Feet`");
    }
    // A particle at priority 5 takes Hands from a mesh at 3.
    write("Glow.bodycomponent", "Visualization Characters.HumanMale.Test 5\nParticle Hands WeaponHand_R Particles.Sprites.Glow\n");
    // Both want Hands. The higher priority wins even though the two are different kinds of
    // element, so slots are settled per visualization and not per kind.
    write("Gloves.bodycomponent", "Visualization Characters.HumanMale.Test 3\nMesh Characters.HumanMale.HandsA Hands\n");
    const auto kept = load({L"Characters.HumanMale.Glow", L"Characters.HumanMale.Gloves"});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->Priority, 5);
    EXPECT_EQ(BodyVisualizationManager::GetInstance().dispatchers().size(), 5u);
}

// Follows one mesh component through three appearances. Each uses a new proxy in the same three
// steps: read what the mesh already carries, visualize against that, then apply the difference.
// Reading has to come first, or nothing could be recognised as already present.
TEST_F(VisualizationTest, ASecondAppearanceKeepsWhatMatchesAndDetachesOnlyWhatIsStale)
{
    write("Gear.bodycomponent", "Visualization Characters.HumanMale.Test 0\n"
                                "Socket Hands WeaponHand_R Characters.HumanMale.HandsA -\nParticle Head Top Particles.Sprites.Glow\n");
    // Differs from Gear in the socketed mesh alone; the particle line is the same, so just one of
    // the two components should change.
    write("Other.bodycomponent", "Visualization Characters.HumanMale.Test 0\n"
                                 "Socket Hands WeaponHand_R Characters.HumanMale.HeadA -\nParticle Head Top Particles.Sprites.Glow\n");
    auto* mesh = ConstructObject<USkeletalMeshComponent>();
    mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    // Attached by hand and not by an appearance. It must never be counted as existing and must
    // survive each of the three applies.
    auto* unmarked = ConstructObject<UStaticMeshComponent>();
    mesh->AttachComponent(unmarked, NAME_None);
    BodyVisualizationManager& manager = BodyVisualizationManager::GetInstance();

    CompositedAppearanceProxy first(EntityAppearanceLog::create(0));
    first.initFromMesh(*mesh);
    EXPECT_TRUE(first.existingList().empty()) << "only what an appearance attached counts";
    manager.visualize(*load({L"Characters.HumanMale.Gear"}).at(0), first);
    first.applyToMesh(*mesh);
    // The component attached by hand, the socketed mesh and the particles.
    ASSERT_EQ(mesh->Attachments.size(), 3u);
    // The attach list follows the order of the lines in the file's visualization: the socket
    // first, then the particle.
    UActorComponent* hands = first.attachList().at(0).component;
    UActorComponent* glow = first.attachList().at(1).component;

    // The same again: everything reused, nothing detached or attached.
    CompositedAppearanceProxy same(EntityAppearanceLog::create(0));
    same.initFromMesh(*mesh);
    EXPECT_EQ(same.existingList().size(), 2u);
    // This load makes new visualization objects, so the match with the attached components must
    // come from what they show and not from which object asked for them.
    manager.visualize(*load({L"Characters.HumanMale.Gear"}).at(0), same);
    EXPECT_TRUE(same.attachList().empty());
    EXPECT_EQ(same.keptSet(), (std::set<UActorComponent*>{hands, glow}));
    same.applyToMesh(*mesh);
    EXPECT_EQ(mesh->Attachments.size(), 3u);

    // Another mesh at the socket: the particles stay, the old mesh goes.
    CompositedAppearanceProxy other(EntityAppearanceLog::create(0));
    other.initFromMesh(*mesh);
    manager.visualize(*load({L"Characters.HumanMale.Other"}).at(0), other);
    // The particles matched, so only the new socketed mesh is waiting to be attached.
    ASSERT_EQ(other.attachList().size(), 1u);
    other.applyToMesh(*mesh);
    std::vector<UActorComponent*> attached;
    for (const FAttachment& attachment : mesh->Attachments)
        attached.push_back(attachment.Component);
    EXPECT_THAT(attached, ::testing::UnorderedElementsAre(unmarked, glow, other.attachList().at(0).component));
}

TEST_F(VisualizationTest, OnAnActorAMeshAtASocketAttachesNothingAndStaleComponentsLeave)
{
    write("Gear.bodycomponent", "Visualization Characters.HumanMale.Test 0\n"
                                "Socket Hands WeaponHand_R Characters.HumanMale.HandsA -\nParticle Head Top Particles.Sprites.Glow\n");
    // Unlike the being tests, this fixture makes no world, and a pawn can be spawned only in one.
    // It is rooted here and released again at the end.
    UWorld* world = ConstructObject<UWorld>();
    world->AddToRoot();
    GWorld = world;
    APawn* pawn = ULevel::GetPersistentLevel(world)->SpawnActor<APawn>(NAME_None, FVector(), FRotator(), nullptr, true);
    ASSERT_NE(pawn, nullptr);
    // The pawn brings components of its own, so the later counts are measured from here.
    const std::size_t before = pawn->Components.size();
    PawnAppearanceProxy proxy(EntityAppearanceLog::create(0));
    proxy.initFromActor(*pawn);
    BodyVisualizationManager::GetInstance().visualize(*load({L"Characters.HumanMale.Gear"}).at(0), proxy);
    proxy.applyToPawn(*pawn);
    EXPECT_EQ(pawn->Components.size(), before + 1) << "the particles; the socketed mesh needs a mesh to sit on";

    PawnAppearanceProxy next(EntityAppearanceLog::create(0));
    next.initFromActor(*pawn);
    EXPECT_EQ(next.existingList().size(), 1u);
    // No visualization was passed to this proxy, so the particles it found on the actor were never
    // marked as kept and are removed when it is applied.
    next.applyToPawn(*pawn);
    EXPECT_EQ(pawn->Components.size(), before) << "nothing kept it";
    world->RemoveFromRoot();
}

// Regression: the placeholder's box stayed on the pawn beside the character
// once the being's own look arrived.
TEST_F(WornLookTest, TheLookAfterAFailedOneTakesThePlaceholderAway)
{
    Completions completions;
    // Counts static mesh components on the pawn the being has at the time of the call, so it must
    // not be called before there is a pawn. Empty entries in the component list are skipped.
    const auto boxes = [&] {
        int count = 0;
        for (UActorComponent* component : mBeing->getPawn()->Components)
            count += component != nullptr && component->IsA(UStaticMeshComponent::StaticClass()) ? 1 : 0;
        return count;
    };
    {
        const GameEntityBase::AppearanceTransaction transaction(*mBeing);
        mBeing->setTint(AppearanceTint{});
        // No body set exists under this name, so the job fails and a second one supplies the
        // placeholder. That gives two completions for a single change.
        mBeing->setAppearance(L"Characters.HumanMale.Nowhere", Entered);
    }
    ASSERT_EQ(completions.count, 2) << "the failed job, then the placeholder";
    ASSERT_NE(mBeing->getPawn(), nullptr);
    EXPECT_EQ(boxes(), 1);
    // Needs no new tint: the one set with the failed look still applies, so this is one change and
    // one job.
    mBeing->setAppearance(Male, Entered);
    ASSERT_EQ(completions.count, 3);
    EXPECT_EQ(boxes(), 0);
    EXPECT_NE(mBeing->getPawn()->Mesh->SkeletalMesh, nullptr);
}

// Runs the whole chain in one call on a bare mesh component, without a being or completion events.
// The component itself carries the state from one run to the next.
TEST_F(VisualizationTest, TheSynchronousCompositorAttachesTheSocketsAndReusesThemTheNextTime)
{
    write("Plain.bodycomponent", "Visualization Characters.HumanMale.Test 0\nMesh Characters.HumanMale.HeadA Head\n");
    write("Gear.bodycomponent", "Visualization Characters.HumanMale.Test 0\n"
                                "Socket Hands WeaponHand_R Characters.HumanMale.HandsA -\n");
    auto* mesh = ConstructObject<USkeletalMeshComponent>();
    // Plain provides geometry for the merged mesh, while Gear provides just something to hang on a
    // socket.
    const std::set<std::wstring> components = {L"Characters.HumanMale.Plain", L"Characters.HumanMale.Gear"};
    SynchronousCompositor(*mesh, mSet, components, {}).composite();
    ASSERT_NE(mesh->SkeletalMesh, nullptr);
    ASSERT_EQ(mesh->Attachments.size(), 1u) << "the composited mesh has the reference mesh's sockets";
    UActorComponent* hands = mesh->Attachments[0].Component;
    SynchronousCompositor(*mesh, mSet, components, {}).composite();
    ASSERT_EQ(mesh->Attachments.size(), 1u);
    // The same pointer as before shows that the component was reused; a replaced one would give
    // the same count.
    EXPECT_EQ(mesh->Attachments[0].Component, hands);
    // Gear is no longer listed, so its component is stale and comes off while the body remains.
    SynchronousCompositor(*mesh, mSet, {L"Characters.HumanMale.Plain"}, {}).composite();
    EXPECT_TRUE(mesh->Attachments.empty());
}

// Regression: the weapon type was never given to the pawn and the socket's skeletal mesh was neither filed, animated nor posed.
TEST_F(WornLookTest, TheStunPistolSitsInTheRightHandWithItsTreeAndTheStanceShowsIt)
{
    RegisterARVAnimClasses();
    GameEntityManager::setGamePawnClass(AARVGamePawn::StaticClass());
    Completions completions;
    std::set<std::wstring> armed = Entered;
    armed.insert(L"Characters.Gear.StunPistol");
    {
        const GameEntityBase::AppearanceTransaction transaction(*mBeing);
        mBeing->setTint(AppearanceTint{});
        mBeing->setAppearance(Male, armed);
    }
    GameEntityManager::setGamePawnClass(nullptr);
    ASSERT_EQ(completions.count, 1);
    AARVGamePawn* pawn = AARVGamePawn::Cast(mBeing->getPawn());
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(pawn->WeaponStanceSelector, 2) << "the pistol's weapon type";
    ASSERT_EQ(pawn->AttachedMeshRecords.size(), 1u);
    // The records serve as keys into the map from which the pawn's attached mesh components are
    // fetched.
    USkeletalMeshComponent* pistol = pawn->AttachedMeshMap[pawn->AttachedMeshRecords[0]];
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->AttachParent, pawn->Mesh);
    EXPECT_EQ(pistol->AttachBoneName, FName(L"Hand_R"));
    ASSERT_NE(pistol->Animations, nullptr) << "its socket's own tree";
    ASSERT_EQ(pistol->AnimSets.size(), 1u);
    EXPECT_NE(pistol->AnimSets[0]->FindAnimSequence(FName(L"charge")), nullptr);
    // The socket's tracked node is filed with the body's, on its own mesh.
    UAnimNode* charge = pawn->FindFiledAnimNode(UAnimNodeBlend::StaticClass(), FName(L"Charge"), *pistol);
    ASSERT_NE(charge, nullptr);
    // The lookup takes the mesh component besides class and name, so a node of the pistol is not
    // mistaken for one of the body.
    EXPECT_EQ(charge->SkelComponent, pistol);
    // The body's tree holds the pistol out; the renderer poses the pistol too.
    const std::int32_t poses = pistol->TickTag;
    // The update is asked of the body alone; the pistol's tick shows that it passes on to attached
    // meshes.
    pawn->Mesh->UpdateSkelPoseWithAttachments(0.1f);
    EXPECT_GT(pistol->TickTag, poses);
    // The cast does not check the class, so the name must belong to a node of that type. A null
    // result stays null through the cast and is caught by the assertion.
    auto* weapon = static_cast<UAnimNodeBlendList*>(pawn->Mesh->Animations->FindAnimNode(FName(L"Armed")));
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->ActiveChildIndex, 1);
    auto* stance = static_cast<UAnimNodeSequence*>(pawn->Mesh->Animations->FindAnimNode(FName(L"PistolStance")));
    ASSERT_NE(stance, nullptr);
    EXPECT_EQ(stance->AnimSeqName, FName(L"pistol_draw")) << "from melee to pistol, it is drawn";

    // Put away: melee again, the pistol gone from the hand and the records.
    mBeing->setAppearance(Male, Entered);
    ASSERT_EQ(completions.count, 2);
    EXPECT_EQ(pawn->WeaponStanceSelector, 4);
    EXPECT_TRUE(pawn->AttachedMeshRecords.empty());
    // The component is still readable after it has left the hand; what changed is that it has no
    // parent.
    EXPECT_EQ(pistol->AttachParent, nullptr);
    // The pose is updated once more before the blend list is read, as with the armed look; its
    // active child goes from 1 back to 0.
    pawn->Mesh->UpdateSkelPoseWithAttachments(0.1f);
    EXPECT_EQ(weapon->ActiveChildIndex, 0);
}

// Regression: the pawn kept its location when its cylinder changed, so a pawn the server placed sank into the floor or floated.
TEST_F(WornLookTest, ThePawnStandsWhereItStoodWhenItsCylinderChanges)
{
    {
        const GameEntityBase::AppearanceTransaction transaction(*mBeing);
        mBeing->setTint(AppearanceTint{});
        // The failed look leaves the placeholder on the pawn, whose cylinder differs from that of
        // the real body.
        mBeing->setAppearance(L"Characters.HumanMale.Nowhere", Entered);
    }
    APawn* pawn = mBeing->getPawn();
    ASSERT_NE(pawn, nullptr);
    float radius = 0.0f;
    float before = 0.0f;
    pawn->GetBoundingCylinder(radius, before);
    // Placed directly, away from the origin, so a height that was wrongly reset would show.
    pawn->Location = FVector(100.0f, 200.0f, 300.0f);
    mBeing->setAppearance(Male, Entered);
    float after = 0.0f;
    pawn->GetBoundingCylinder(radius, after);
    // With equal heights the next check would hold even if the location were never adjusted.
    ASSERT_NE(after, before);
    // The location is the middle of the cylinder and the height reaches from there to its bottom.
    // If the height went from 50 to 90, the feet would stay at 250 only if Z rose from 300 to 340.
    EXPECT_FLOAT_EQ(pawn->Location.Z - after, 300.0f - before) << "the feet stay at the same height";
    ASSERT_NE(pawn->Mesh, nullptr);
    EXPECT_FLOAT_EQ(pawn->Mesh->Translation.Z, -after) << "the mesh at the cylinder's bottom";
    EXPECT_TRUE(pawn->Mesh->HasAnyFlags(RF_AppearanceAttached)) << "the appearance's mesh component";
}
