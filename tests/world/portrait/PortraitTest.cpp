// The portrait manager: render-target sizes, images sharing a portrait,
// captures per kind on the unit's pawn, a unit bound to another entity, and
// the appearance completion connected once per entity.
#include "ManagerTestSupport.h"

#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "events/ARVEventManager.h"
#include "events/WorldEvents.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneCapture.h"
#include "platform/engine/UnTexture.h"
#include "world/Portrait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

namespace
{
    constexpr EntityID First = 2001;
    constexpr EntityID Second = 2002;
    constexpr std::int32_t Target = GameEntityManager::UnitTarget;
    using Key = ScenePortraitManager::Key;

    class PortraitTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            for (const EntityID id : {First, Second})
            {
                auto* entity = dynamic_cast<GameBeing*>(enterAndCreate(id, "ARVMob"));
                ASSERT_NE(entity, nullptr);
                ASSERT_NE(entity->getOrCreatePawn(), nullptr);
            }
            manager().setUnitEntity(Target, First);
        }

        static APawn* PawnOf(EntityID aId) { return GameBeing::find(aId)->getPawn(); }

        // The captures on the entity's pawn or its mesh.
        static std::vector<USceneCaptureActorComponent*> CapturesOn(EntityID aId)
        {
            std::vector<UActorComponent*> components = PawnOf(aId)->Components;
            if (const USkeletalMeshComponent* mesh = PawnOf(aId)->Mesh)
                for (const FAttachment& attachment : mesh->Attachments)
                    components.push_back(attachment.Component);
            std::vector<USceneCaptureActorComponent*> captures;
            for (UActorComponent* component : components)
                if (component != nullptr && component->IsA(USceneCaptureActorComponent::StaticClass()))
                    captures.push_back(static_cast<USceneCaptureActorComponent*>(component));
            return captures;
        }

        static void CompleteAppearance(EntityID aId)
        {
            const Event_AppearanceJob_Completed completed;
            ARVEventManager::GetInstance().EmitImmediate(GameEntitySubject::FromEntityId(aId), &completed,
                                                         typeid(void), typeid(Event_AppearanceJob_Completed));
        }

        ScenePortraitManager mPortraits;
    };
}

TEST_F(PortraitTest, TargetsAreClampedTo1024AndKeptWhenLargeEnough)
{
    mPortraits.requestPortrait(Target, 1, 0.0f, 2048.0f, 512.0f, "HUD", "TargetFace");
    UTextureRenderTarget2D* target = mPortraits.getPortraitTexture(Target, 1);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetSizeX(), 1024);
    EXPECT_EQ(target->GetSizeY(), 512);
    mPortraits.requestPortrait(Target, 1, 0.0f, 256.0f, 256.0f, "HUD", "TargetFace");
    EXPECT_EQ(mPortraits.getPortraitTexture(Target, 1), target);
    EXPECT_EQ(target->GetSizeX(), 1024) << "large enough: kept";
    EXPECT_EQ(mPortraits.imageCount(Key{Target, 1}), 1u) << "the same image again counts once";
    EXPECT_EQ(mPortraits.getPortraitTexture(Target, 0), nullptr);
}

TEST_F(PortraitTest, APortraitLivesWhileAnImageShowsIt)
{
    mPortraits.requestPortrait(Target, 0, 30.0f, 128.0f, 128.0f, "HUD", "A");
    mPortraits.requestPortrait(Target, 0, 30.0f, 128.0f, 128.0f, "HUD", "B");
    EXPECT_EQ(mPortraits.imageCount(Key{Target, 0}), 2u);
    USceneCaptureActorComponent* capture = mPortraits.findOrCreateSceneCapture(0, First, false);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->GetFName(), FName(L"FullBody"));
    EXPECT_FLOAT_EQ(capture->FrameRate, 30.0f);
    EXPECT_TRUE(capture->bCaptureContinuously);
    ASSERT_EQ(capture->TextureTargets.size(), 1u);

    mPortraits.releasePortrait("HUD", "A");
    EXPECT_NE(mPortraits.getPortraitTexture(Target, 0), nullptr) << "one image still shows it";
    mPortraits.releasePortrait("HUD", "B");
    EXPECT_EQ(mPortraits.getPortraitTexture(Target, 0), nullptr);
    EXPECT_TRUE(capture->TextureTargets.empty()) << "the capture no longer renders into it";
    mPortraits.releasePortrait("HUD", "B");
    EXPECT_TRUE(mPortraits.portraits().empty()) << "releasing an image that shows nothing changes nothing";
}

TEST_F(PortraitTest, EachKindHasItsCaptureAndAStillPictureCapturesOnce)
{
    mPortraits.requestPortrait(Target, 1, 0.0f, 64.0f, 64.0f, "HUD", "Face");
    mPortraits.requestPortrait(Target, 2, 0.0f, 64.0f, 64.0f, "HUD", "Other");
    USceneCaptureActorComponent* face = mPortraits.findOrCreateSceneCapture(1, First, false);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetFName(), FName(L"Face"));
    EXPECT_FALSE(face->bCaptureContinuously);
    const std::vector<USceneCaptureActorComponent*> captures = CapturesOn(First);
    ASSERT_EQ(captures.size(), 2u) << "a kind 2 capture of its own, apart from the face";
    const USceneCaptureActorComponent* other = captures[0] == face ? captures[1] : captures[0];
    ASSERT_EQ(other->TextureTargets.size(), 1u);
    EXPECT_EQ(other->TextureTargets[0], mPortraits.getPortraitTexture(Target, 2));
    EXPECT_EQ(mPortraits.findOrCreateSceneCapture(1, 9999, true), nullptr) << "no entity: no capture";
}

TEST_F(PortraitTest, BindingTheUnitToAnotherEntityMovesTheCapture)
{
    mPortraits.requestPortrait(Target, 0, 30.0f, 64.0f, 64.0f, "HUD", "Body");
    USceneCaptureActorComponent* old = mPortraits.findOrCreateSceneCapture(0, First, false);
    ASSERT_NE(old, nullptr);
    manager().setUnitEntity(Target, Second);
    mPortraits.onUnitChanged(Target);
    EXPECT_TRUE(old->TextureTargets.empty()) << "the old picture is cleared";
    USceneCaptureActorComponent* moved = mPortraits.findOrCreateSceneCapture(0, Second, false);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->TextureTargets.size(), 1u);
    EXPECT_EQ(moved->TextureTargets[0], mPortraits.getPortraitTexture(Target, 0));
    const std::vector<USceneCaptureActorComponent*> captures = CapturesOn(Second);
    EXPECT_TRUE(std::find(captures.begin(), captures.end(), moved) != captures.end()) << "on the new pawn";
}

// Fault pinned down: every portrait request connected the appearance
// completion once more, so its handler ran once per request.
TEST_F(PortraitTest, TheAppearanceCompletionIsConnectedOncePerEntity)
{
    for (int request = 0; request < 5; ++request)
        mPortraits.requestPortrait(Target, 0, 0.0f, 64.0f, 64.0f, "HUD", "Body");
    mPortraits.requestPortrait(Target, 1, 0.0f, 64.0f, 64.0f, "HUD", "Face");
    EXPECT_EQ(mPortraits.connectedEntities().size(), 1u);

    USceneCaptureActorComponent* capture = mPortraits.findOrCreateSceneCapture(0, First, false);
    ASSERT_NE(capture, nullptr);
    const std::uint32_t before = capture->ProjectionRevision;
    CompleteAppearance(First);
    EXPECT_EQ(capture->ProjectionRevision, before + 1) << "the capture is refreshed once per completion";
}

// Regression: a portrait released after its unit was cleared (Escape) stayed
// on the capture of the being it had shown, and that capture went on drawing
// into it, not into the picture made when the being was targeted again; the
// player's portrait shifted the target's picture to the wrong capture too.
TEST_F(PortraitTest, APortraitLeavesTheCaptureItWasDrawnByWhateverTheUnitShowsNow)
{
    constexpr std::int32_t Player = GameEntityManager::UnitPlayer;
    manager().setUnitEntity(Player, Second);
    mPortraits.requestPortrait(Target, 1, 30.0f, 64.0f, 64.0f, "TargetPortrait", "Face");
    mPortraits.requestPortrait(Player, 1, 30.0f, 64.0f, 64.0f, "PlayerPortrait", "Face");
    USceneCaptureActorComponent* first = mPortraits.findOrCreateSceneCapture(1, First, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TextureTargets.size(), 1u);

    // Escape: the target unit shows nobody, then its portrait is released.
    manager().setUnitEntity(Target, 0);
    mPortraits.releasePortrait("TargetPortrait", "Face");
    EXPECT_TRUE(first->TextureTargets.empty()) << "released from the capture that drew it";

    // Targeted again: the capture draws the new picture, and only that.
    manager().setUnitEntity(Target, First);
    mPortraits.requestPortrait(Target, 1, 30.0f, 64.0f, 64.0f, "TargetPortrait", "Face");
    mPortraits.requestPortrait(Player, 1, 30.0f, 64.0f, 64.0f, "PlayerPortrait", "Face");
    ASSERT_EQ(first->TextureTargets.size(), 1u);
    EXPECT_EQ(first->TextureTargets[0], mPortraits.getPortraitTexture(Target, 1));
    USceneCaptureActorComponent* player = mPortraits.findOrCreateSceneCapture(1, Second, false);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->TextureTargets.size(), 1u);
    EXPECT_EQ(player->TextureTargets[0], mPortraits.getPortraitTexture(Player, 1));
}

// Regression: a unit with no body to film (a keypad, a console) showed a
// black portrait; the interface now learns there is nothing to show.
TEST_F(PortraitTest, APortraitIsDrawnOnlyWhereThereIsABodyToFilm)
{
    mPortraits.requestPortrait(Target, 1, 30.0f, 64.0f, 64.0f, "TargetPortrait", "Face");
    EXPECT_FALSE(mPortraits.isPortraitDrawn(Target, 1)) << "a pawn without a skeletal mesh";
    EXPECT_FALSE(mPortraits.isPortraitDrawn(Target, 0)) << "no such portrait";
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    PawnOf(Second)->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    FObjectPath::SetContentRoot({});
    manager().setUnitEntity(Target, Second);
    mPortraits.onUnitChanged(Target);
    EXPECT_TRUE(mPortraits.isPortraitDrawn(Target, 1));
    manager().setUnitEntity(Target, 0);
    mPortraits.onUnitChanged(Target);
    EXPECT_FALSE(mPortraits.isPortraitDrawn(Target, 1)) << "nobody";
}

// The camera stood at fixed distances from the pawn's middle, whatever its
// mesh and sockets; it stands along the socket, once: the socket's offset is
// not applied again by the capture being attached there.
TEST_F(PortraitTest, TheCameraStandsInFrontOfItsSocketLookingBackAtIt)
{
    // A skeleton of two bones, its mesh turned back a quarter in the pawn and
    // lowered; both sockets turned a quarter forward, so they face the pawn's +X.
    auto* mesh = ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass());
    mesh->RefSkeleton = {{FName(L"Root"), -1, FQuat(), FVector()}, {FName(L"Head"), 0, FQuat(), FVector(0.0f, 0.0f, 100.0f)}};
    const auto socket = [mesh](const wchar_t* aName, const wchar_t* aBone, const FVector& aLocation) {
        auto* made = ConstructObject<USkeletalMeshSocket>(USkeletalMeshSocket::StaticClass(), mesh);
        made->SocketName = FName(aName);
        made->BoneName = FName(aBone);
        made->RelativeLocation = aLocation;
        made->RelativeRotation = FRotator{0, 16384, 0};
        mesh->Sockets.push_back(made);
        return made;
    };
    USkeletalMeshSocket* top = socket(L"Top", L"Head", FVector(0.0f, 0.0f, 10.0f));
    socket(L"Origin", L"Root", FVector());
    mesh->Bounds += FVector(-20.0f, -5.0f, 0.0f);
    mesh->Bounds += FVector(20.0f, 5.0f, 120.0f);
    APawn* pawn = PawnOf(First);
    pawn->Mesh->SetSkeletalMesh(mesh);
    pawn->Mesh->Rotation = FRotator{0, -16384, 0};
    pawn->Mesh->Translation = FVector(0.0f, 0.0f, -50.0f);
    float radius = 0.0f;
    float height = 0.0f;
    pawn->GetBoundingCylinder(radius, height);
    const float body = 2.0f * std::max(60.0f, height);

    struct Case
    {
        const char* what;
        std::int32_t kind;
        FVector location;
        FVector facing;
    };
    for (const Case& entry : {Case{"face: 1.2 box widths in front of the face socket", 1, {24.0f, 0.0f, 60.0f}, {-1, 0, 0}},
                              Case{"body: twice the larger of box and cylinder", 0, {body, 0.0f, -50.0f}, {-1, 0, 0}},
                              Case{"another kind: as the body", 2, {body, 0.0f, -50.0f}, {-1, 0, 0}}})
    {
        SCOPED_TRACE(entry.what);
        USceneCaptureActorComponent* capture = mPortraits.findOrCreateSceneCapture(entry.kind, First, true);
        ASSERT_NE(capture, nullptr);
        EXPECT_NEAR(capture->ViewLocation.X, entry.location.X, 0.1f);
        EXPECT_NEAR(capture->ViewLocation.Y, entry.location.Y, 0.1f);
        EXPECT_NEAR(capture->ViewLocation.Z, entry.location.Z, 0.1f);
        const FVector facing = capture->ViewRotation.Vector();
        EXPECT_NEAR(facing.X, entry.facing.X, 0.001f);
        EXPECT_NEAR(facing.Y, entry.facing.Y, 0.001f);
        EXPECT_NEAR(facing.Z, entry.facing.Z, 0.001f);
    }

    // A socket on a bone the mesh lacks: from the start place and turn.
    top->BoneName = FName(L"Nose");
    USceneCaptureActorComponent* face = mPortraits.findOrCreateSceneCapture(1, First, false);
    ASSERT_NE(face, nullptr);
    face->ViewLocation = FVector();
    mPortraits.placeCamera(*pawn, 1, *face);
    EXPECT_NEAR(face->ViewLocation.X, -24.0f, 0.1f);
    EXPECT_NEAR(face->ViewRotation.Vector().X, 1.0f, 0.001f);

    // Without a skeletal mesh, the first static mesh's frame, its translation
    // negated and turned back a quarter: the camera looks along +Y.
    APawn* plain = PawnOf(Second);
    plain->Mesh = nullptr;
    auto* block = ConstructObject<UStaticMeshComponent>(UStaticMeshComponent::StaticClass(), plain);
    block->Translation = FVector(10.0f, 0.0f, 0.0f);
    plain->AttachComponent(block);
    block->Rotation = FRotator{}; // the entity's mesh yaw, taken off for round numbers
    plain->GetBoundingCylinder(radius, height);
    USceneCaptureActorComponent* still = mPortraits.findOrCreateSceneCapture(1, Second, true);
    ASSERT_NE(still, nullptr);
    EXPECT_NEAR(still->ViewLocation.X, 0.0f, 0.1f);
    EXPECT_NEAR(still->ViewLocation.Y, 10.0f - 2.0f * height, 0.1f);
    EXPECT_NEAR(still->ViewRotation.Vector().Y, 1.0f, 0.001f);
}
