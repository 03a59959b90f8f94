// The engine's effects a level script drives: a matinee that scales an
// actor along its float track and fires an event that spawns a particle
// emitter, and rigid bodies that fall, land and are pushed over.
#include "WorldTestSupport.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnEmitter.h"
#include "platform/engine/UnInterp.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnParticles.h"
#include "platform/engine/UnRigidBody.h"
#include "platform/engine/UnSequence.h"

namespace
{
    // A rigid body that notes its contacts.
    class ATestBody : public ADynamicSMActor
    {
        DECLARE_CLASS(ATestBody, ADynamicSMActor, CLASS_Intrinsic | CLASS_Transient, Engine)
        void OnRigidBodyCollision(float aImpactSpeed, float aSlideSpeed, const FVector& aContact) override
        {
            // Contacts are appended in the order they are reported, so the first entry is the
            // first landing.
            Impacts.push_back({aImpactSpeed, aSlideSpeed, aContact});
        }
        struct FContact
        {
            float Impact;
            float Slide;
            FVector At;
        };
        std::vector<FContact> Impacts;
    };

    // Flat ground at Z 0 from (0, 0) to (2000, 2000), the sample crate, a
    // burst of sparks.
    class EngineEffectsTest : public WorldTest::WorldFixture
    {
    protected:
        // The base fixture is set up first, because the world and the scratch content folder have
        // to exist before files are written and maps loaded.
        void SetUp() override
        {
            WorldFixture::SetUp();
            UseScratchContent();
            // Eleven samples a side, spaced 200 apart by the map's DrawScale3D, span 10 * 200 =
            // 2000 units. The sample value 32768 is the middle of the 16-bit range and stands for
            // Z 0.
            WriteHeights("Maps/Flat/Heights.png", 11, 32768);
            CopySample("Meshes/Environment/Crate.glb");
            WriteFile("Particles/Effects/Burst.upart", "ARVParticles 1\nBegin Emitter Name=B\n  BurstCount=8\n"
                                                        "  Lifetime=(Min=0.5,Max=0.5)\nEnd Emitter\n");
        }
        // Puts the ground before the given actors and script and loads the result. The ASSERT in
        // here ends just this helper: after a failed load the calling test carries on.
        void Load(const std::string& aActors, const std::string& aScript)
        {
            WriteFile("Maps/Flat.umap", "ARVMap 1\n"
                                        "Begin Actor Class=Engine.Terrain Name=Ground\n"
                                        "  DrawScale3D=(X=200,Y=200,Z=1)\n"
                                        "  Heightmap=Maps.Flat.Heights\n"
                                        "End Actor\n" +
                                            aActors + aScript);
            std::string error;
            ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Flat", error)) << error;
        }
        ATestBody* Crate(const FVector& aAt)
        {
            auto* crate = ULevel::GetCurrent()->SpawnActor<ATestBody>(NAME_None, aAt);
            std::string error;
            FString problem;
            // The mesh is set before PostBeginPlay is called by hand, so the body begins play with
            // its mesh known. EXPECT is used because ASSERT cannot stand in a function that
            // returns a value.
            EXPECT_TRUE(crate->ImportProperty(L"StaticMesh", L"Meshes.Environment.Crate", problem));
            crate->PostBeginPlay();
            return crate;
        }
        void Tick(int aFrames, float aSeconds = 1.0f / 60.0f)
        {
            for (int frame = 0; frame < aFrames; ++frame)
            {
                // World first, then particles, then sequences. An emitter spawned by a sequence is
                // therefore first advanced in the following frame, which is why the matinee test
                // ticks once more before it counts particles.
                mWorld->Tick(aSeconds);
                TickParticleSystems(aSeconds);
                TickLevelSequences(aSeconds);
            }
        }
    };

    std::vector<AEmitter*> Emitters()
    {
        std::vector<AEmitter*> found;
        // Empty slots and actors already marked for destruction are passed over, so a finished
        // emitter no longer counts even if it has not been removed yet.
        for (AActor* actor : ULevel::GetCurrent()->GetActors())
            if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(AEmitter::StaticClass()))
                found.push_back(static_cast<AEmitter*>(actor));
        return found;
    }
}

TEST_F(EngineEffectsTest, AMatineeScalesItsGroupsActorAndItsEventSpawnsAnEmitterForwardAndBack)
{
    // The event track's key has the same name as the matinee's third output, and that output is
    // linked to the emitter action. The variable link "Portal" bears the name of the track group,
    // which ties the scaling to the actor held by Door; the emitter action uses the same variable
    // as its target.
    Load("Begin Actor Class=Engine.StaticMeshActor Name=Portal\n  Location=(X=1000,Y=1000,Z=0)\n"
         "  StaticMesh=Meshes.Environment.Crate\nEnd Actor\n",
         "Begin Sequence Name=Main_Sequence\n"
         "  Begin Object Class=Engine.SeqAct_Interp Name=Opening\n"
         "    Output=\"Completed\"\n    Output=\"Reversed\"\n    Output=\"Burst\"\n"
         "    Link=(Output=2,Op=Sparks,Input=0)\n"
         "    Length=1\n"
         "    Track=(Group=\"Portal\",Class=Engine.InterpTrackFloatProperty,Name=DrawScale)\n"
         "    Track=(Group=\"Portal\",Class=Engine.InterpTrackEvent)\n"
         "    Key=(Track=0,Time=0,Value=0)\n    Key=(Track=0,Time=1,Value=1)\n"
         "    Key=(Track=1,Time=0.5,Value=\"Burst\")\n"
         "    VarLink=\"Portal\"\n    Var=(Link=0,Var=Door)\n"
         "  End Object\n"
         "  Begin Object Class=Engine.SeqAct_SpawnEmitter Name=Sparks\n"
         "    Template=Particles.Effects.Burst\n    VarLink=\"Target\"\n    Var=(Link=0,Var=Door)\n"
         "  End Object\n"
         "  Begin Object Class=Engine.SeqVar_Object Name=Door\n    ObjValue=Portal\n  End Object\n"
         "End Sequence\n");
    USequence* script = GetGameSequence(ULevel::GetCurrent());
    auto* matinee = static_cast<USeqAct_Interp*>(UObject::StaticFindObject(USeqAct_Interp::StaticClass(), script, FName(L"Opening")));
    auto* portal = static_cast<AActor*>(UObject::StaticFindObject(AActor::StaticClass(), ULevel::GetCurrent(), FName(L"Portal")));
    // Both are looked up by name in the loaded map and used through raw pointers below, so the
    // test stops here if either is missing.
    ASSERT_TRUE(matinee != nullptr && portal != nullptr);

    script->QueueImpulse(matinee, 0);
    Tick(1, 0.05f); // the impulse
    Tick(5, 0.05f);
    // Five frames of 0.05 s make 0.25 s, where the track from 0 to 1 over one second stands at
    // 0.25. The tolerance allows for one frame more or less.
    EXPECT_NEAR(portal->DrawScale, 0.25f, 0.051f);
    EXPECT_TRUE(Emitters().empty()) << "the event comes at 0.5 s";
    // Six more frames bring the matinee to about 0.55 s, just past the event at 0.5 s.
    Tick(6, 0.05f);
    ASSERT_EQ(Emitters().size(), 1u);
    AEmitter* burst = Emitters()[0];
    EXPECT_EQ(burst->Location, portal->Location);
    Tick(1, 0.05f);
    EXPECT_EQ(burst->ParticleSystemComponent->CountParticles(), 8u);
    // Carries the matinee past its length of one second, where the scale must stop at exactly the
    // last key's value.
    Tick(10, 0.05f);
    EXPECT_FLOAT_EQ(portal->DrawScale, 1.0f);
    EXPECT_FALSE(matinee->bActive) << "completed";
    // With the frames before it the emitter has now had 31 frames, or 1.55 s, slightly more than
    // the 1.5 s that its loop and last sparks take.
    Tick(20, 0.05f); // the emitter's loop of a second, and its sparks' half second
    EXPECT_TRUE(Emitters().empty()) << "the spawned emitter went when its system had ended";

    // Reversed: back to the start; the event does not fire backwards.
    script->QueueImpulse(matinee, 1);
    // One and a half seconds cover the whole way back. Had the event fired again near the middle,
    // its emitter would be about a second old now and still present, so an empty list proves that
    // it did not.
    Tick(30, 0.05f);
    EXPECT_FLOAT_EQ(portal->DrawScale, 0.0f);
    EXPECT_FALSE(matinee->bActive);
    EXPECT_TRUE(Emitters().empty());
}

TEST_F(EngineEffectsTest, RigidBodiesFallLandStackAndAreKnockedApartWithImpactsReported)
{
    Load("", "");
    // The second crate starts 200 up and comes to rest at 100, the height of the crate below, so
    // it falls 100 units.
    ATestBody* low = Crate({1000.0f, 1000.0f, 0.0f});
    ATestBody* high = Crate({1000.0f, 1000.0f, 200.0f});
    // 180 frames at the default 1/60 s are three seconds, time to fall, settle and go to sleep.
    Tick(180);
    EXPECT_NEAR(low->Location.Z, 0.0f, 1.0f) << "on the ground";
    EXPECT_NEAR(high->Location.Z, 100.0f, 1.0f) << "on the lower crate";
    EXPECT_FALSE(high->bAwake) << "at rest, asleep";
    ASSERT_FALSE(high->Impacts.empty());
    EXPECT_GT(high->Impacts.front().Impact, 200.0f) << "the fall of a metre hits hard";

    // Pushed from beside the stack: both fly away from it and come down on the ground.
    AActor* blast = ULevel::GetCurrent()->SpawnActor<AActor>(FName(L"Blast"), {800.0f, 1000.0f, 0.0f});
    // The action is built by hand and activated directly, without a map script. The blast is 200
    // units to the side of the stack, within the radius of 400, and pushes it towards greater X.
    auto push = ConstructObject<USeqAct_RadialImpulse>();
    push->Radius = 400.0f;
    push->Strength = 800.0f;
    auto* centre = ConstructObject<USeqVar_Object>();
    centre->ObjValue = blast;
    // The action finds its centre through the link named Target, so this must be filled in before
    // Activated is called.
    push->VariableLinks = {{L"Target", {centre}}};
    // Forgets the first landing, so that the later check sees only contacts made after the push.
    high->Impacts.clear();
    push->Activated(0);
    Tick(240);
    EXPECT_GT(low->Location.X, 1100.0f);
    EXPECT_GT(high->Location.X, 1100.0f);
    EXPECT_NEAR(high->Location.Z, 0.0f, 1.0f) << "knocked off the stack to the ground";
    EXPECT_FALSE(high->Impacts.empty());
    // Two upright boxes are inside each other only if their centres are closer than a full box
    // size on all three axes at once; being apart on one axis is enough. Both crates use the same
    // mesh, so one extent serves for both, and one unit of overlap is tolerated.
    const FVector lowBox = low->BoxExtent();
    EXPECT_FALSE(std::fabs(low->Location.X - high->Location.X) < lowBox.X * 2 - 1.0f &&
                 std::fabs(low->Location.Y - high->Location.Y) < lowBox.Y * 2 - 1.0f &&
                 std::fabs(low->Location.Z - high->Location.Z) < lowBox.Z * 2 - 1.0f)
        << "the boxes do not end inside each other";
}

// Regression: at a slow frame a falling box moved past its own height in one
// step and passed through the ground (the sample ring's crates, under load).
TEST_F(EngineEffectsTest, ABoxFallingAtASlowFrameLandsAsAtAQuickOne)
{
    Load("", "");
    // The same fall is run at 60, 4 and 2 frames a second. The longer steps are the ones that can
    // carry a box through the ground between two checks.
    for (const float frame : {1.0f / 60.0f, 0.25f, 0.5f})
    {
        ATestBody* crate = Crate({1000.0f, 1000.0f, 1500.0f});
        // The number of frames is chosen to simulate about eight seconds at any rate: 32 frames of
        // 0.25 s or 16 of 0.5 s.
        Tick(static_cast<int>(std::ceil(8.0f / frame)), frame);
        EXPECT_NEAR(crate->Location.Z, 0.0f, 1.0f) << "frames of " << frame << " s";
        // A resting height alone could come from a box merely placed on the ground; a noted
        // contact shows that the landing was reported as well.
        EXPECT_FALSE(crate->Impacts.empty()) << "frames of " << frame << " s";
        // The next crate falls at the same spot and would otherwise land on this one, at 100
        // instead of 0.
        ULevel::GetCurrent()->DestroyActor(crate);
    }
}
