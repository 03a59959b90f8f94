// The sample content's effects as the program loads them: the sample map's
// crates, the base ring's portal and its opening matinee (which knocks the
// crates over), the world's music taking over as the map loads, and the
// abilities' impact scripts and particle systems.
#include "SequenceTestSupport.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnEmitter.h"
#include "platform/engine/UnInterp.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnParticles.h"
#include "platform/engine/UnSequencePackage.h"
#include "world/SeqEvents.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/ARVEngineSounds.h"

namespace
{
    // Runs the sample content against the real content directory. Tests load a map into the base
    // fixture's world, queue impulses into its sequences and step everything with Frames, then
    // read the results straight from the actors.
    class SampleEffectsTest : public SequenceTest
    {
    protected:
        // The base fixture comes first because the rest builds on it. The content root and both
        // class registrations must be in place before a test loads a map, since map text names its
        // classes and assets.
        void SetUp() override
        {
            SequenceTest::SetUp();
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            RegisterSequenceClasses();
            ARVAudioDevice::RegisterClasses();
        }
        // Undoes SetUp from the inside out: loaded assets are dropped while the content root is
        // still set, and the base fixture goes last. The root is process-wide, so leaving it set
        // would leak into other tests.
        void TearDown() override
        {
            appResetAssets();
            FObjectPath::SetContentRoot({});
            SequenceTest::TearDown();
        }
        // Walks every level of the world, not just mLevel, and skips empty slots and actors
        // already marked for removal. IsA also accepts subclasses of T and makes the static_cast
        // valid. The result is a snapshot of raw pointers, so actors spawned later are not in it.
        template <class T>
        std::vector<T*> Actors() const
        {
            std::vector<T*> found;
            for (ULevel* level : mWorld->GetLevels())
                for (AActor* actor : level->GetActors())
                    if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(T::StaticClass()))
                        found.push_back(static_cast<T*>(actor));
            return found;
        }
        // Steps of 1/30 s, so 60 frames are two seconds. Particles and sequences have their own
        // ticks beside the world's; without them a queued impulse would wait and an effect would
        // stand still.
        void Frames(int aFrames)
        {
            for (int frame = 0; frame < aFrames; ++frame)
            {
                mWorld->Tick(1.0f / 30.0f);
                TickParticleSystems(1.0f / 30.0f);
                TickLevelSequences(1.0f / 30.0f);
            }
        }
    };
}

TEST_F(SampleEffectsTest, TheBaseRingsOpeningGrowsItsPortalBurstsAndKnocksTheCratesOver)
{
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    const std::vector<AKActor*> crates = Actors<AKActor>();
    // The exact count matters further down too: with no crates at all, the comparison of moved
    // with crates.size() would pass as 0 == 0.
    ASSERT_EQ(crates.size(), 4u);
    for (const AKActor* crate : crates)
        EXPECT_EQ(crate->ImpactSoundEventName, L"Game/Props/KnockA");
    auto* portal = static_cast<AActor*>(UObject::StaticFindObject(AActor::StaticClass(), mLevel, FName(L"Arcway_800_Portal")));
    ASSERT_NE(portal, nullptr);
    EXPECT_FLOAT_EQ(portal->DrawScale, 0.01f);
    EXPECT_FALSE(portal->bCollideActors) << "the player walks through it";
    Frames(60); // the crates settle where they stand
    // Positions are taken only after the settling frames, so a crate dropping onto the floor is
    // not counted as pushed.
    std::vector<FVector> before;
    for (const AKActor* crate : crates)
        before.push_back(crate->Location);

    USequence* prefab = SequenceManager::GetInstance().findLevelSequence(L"PersistentLevel.ArcwayBase");
    ASSERT_NE(prefab, nullptr);
    const std::vector<USeqAct_Interp*> opening = prefab->FindSeqObjects<USeqAct_Interp>();
    ASSERT_EQ(opening.size(), 1u);
    ASSERT_EQ(opening[0]->Tracks.size(), 3u);
    prefab->QueueImpulse(opening[0], 0);
    // About 0.67 s in, while the burst's emitter still exists. The next 60 frames bring the total
    // to 80, about 2.67 s, by which time the portal has grown from 0.01 to full scale.
    Frames(20);
    EXPECT_EQ(Actors<AEmitter>().size(), 1u) << "the burst";
    Frames(60);
    EXPECT_FLOAT_EQ(portal->DrawScale, 1.0f) << "open";
    std::size_t moved = 0;
    // Distance is measured in a straight line and must exceed 50 units: a crate shifted by (30,
    // 40, 0) has moved exactly 50 and would not count.
    for (std::size_t i = 0; i < crates.size(); ++i)
        moved += (crates[i]->Location - before[i]).Size() > 50.0f ? 1 : 0;
    EXPECT_EQ(moved, crates.size()) << "every crate pushed over";

    // Closed again: the matinee backwards shrinks the portal.
    prefab->QueueImpulse(opening[0], 1);
    Frames(90);
    EXPECT_FLOAT_EQ(portal->DrawScale, 0.01f);
}

TEST_F(SampleEffectsTest, TheWorldsMusicTakesOverAsTheSampleMapLoads)
{
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    const std::vector<USeqAct_CrossFadeMusicTracks*> music =
        GetGameSequence(mLevel)->FindSeqObjects<USeqAct_CrossFadeMusicTracks>(false);
    ASSERT_EQ(music.size(), 1u);
    // One short tick is all the sequence gets, so the music action must already be running after
    // the first step of the level script.
    TickLevelSequences(0.05f);
    EXPECT_TRUE(music[0]->bActive) << "asked for at once";
    EXPECT_EQ(music[0]->PendingTrack.TheSoundEventName, L"Game/Music/World");
}

TEST_F(SampleEffectsTest, TheAbilitiesImpactScriptsAndParticleSystemsLoad)
{
    for (const wchar_t* script : {L"Scripts.Abilities.StunBoltImpact", L"Scripts.Abilities.PowerStrikeImpact",
                                  L"Scripts.Abilities.ShockField"})
    {
        SCOPED_TRACE(appToUTF8(script));
        std::string error;
        USequence* sequence = appLoadSequence(script, &error);
        ASSERT_NE(sequence, nullptr) << error;
        EXPECT_EQ(sequence->FindSeqObjects<USeqEvent_ActionBegin>().size(), 1u);
        const std::vector<USeqAct_SpawnEmitter*> spawns = sequence->FindSeqObjects<USeqAct_SpawnEmitter>();
        ASSERT_EQ(spawns.size(), 1u);
        // The spawn action holds its particle system as a path, so it is loaded here by hand. A
        // non-null result is not enough: bPlaceholder and the emitter list show that real content
        // was read.
        UParticleSystem* system = appLoadParticleSystem(spawns[0]->Template);
        ASSERT_NE(system, nullptr);
        EXPECT_FALSE(system->bPlaceholder);
        EXPECT_FALSE(system->Emitters.empty());
    }
    UParticleSystem* burst = appLoadParticleSystem(L"Particles.Effects.RingBurst");
    EXPECT_FALSE(burst->bPlaceholder);
}

// A level's script a reference had played left its sequence on the reset but kept its name in the level, so the map loaded again lost its whole level script.
TEST_F(SampleEffectsTest, TheSampleMapLoadedAgainAfterItsScriptsPlayedHasItsLevelScript)
{
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    mHost.mEntities[2001] = {SpawnEntity(2001), FVector()};
    // Playing the level's own script through a reference is the step that matters here: it is what
    // must not disturb the second load into the same world.
    ASSERT_TRUE(SequenceManager::GetInstance().acquireSequence(L"PersistentLevel.DroneGreeting", mHost.mEntities[2001].mActor));
    SequenceManager::GetInstance().reset(); // the map unloaded
    ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Sample", error)) << error;
    EXPECT_NE(SequenceManager::GetInstance().findLevelSequence(L"PersistentLevel.DroneGreeting"), nullptr);
    EXPECT_NE(SequenceManager::GetInstance().findLevelSequence(L"PersistentLevel.ArcwayBase"), nullptr);
}
