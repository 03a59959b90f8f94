/*
 * Tests the engine-side sound hooks: rigid-body impacts and slides, cross-faded music, particle
 * sounds, and the natives that play sounds for actors and for the interface. The fixture starts a
 * recorded device on the wave writer; the tests then read the started events from the recorder, or
 * the components from the device. Time moves by hand, through TickLevelSequences for the world and
 * TickParticles for particle systems, so expected tick counts can be worked out. GEngine and the
 * impact toggle are global: a test sets them before use, and one that replaces GEngine puts the
 * fixture's engine back.
 */
#include "AudioDeviceFixture.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnNatives.h"
#include "platform/engine/UnParticles.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "world/sound/ARVEngineSounds.h"
#include "world/sound/UARVAudioComponent.h"

namespace
{

// The game's viewport, headless, with an interface drawing into it.
struct InterfaceViewport final : FViewportClient
{
    // Opening and closing are tied to this object's scope, so the viewport has its client from the
    // declaration to the end of the test body.
    InterfaceViewport()
    {
        FViewport::Open(FViewportSettings{})->SetClient(this);
    }
    ~InterfaceViewport() override { FViewport::Close(); }
    void Draw(FViewport*, FCanvas*) override {}
};

// Stands in for GEngine where a test needs a game engine with local players. It lives on the
// test's stack, so GEngine must point elsewhere before the test returns.
struct GameEngine final : UEngine
{
    void Tick(float) override {}
    bool IsGameEngine() const override { return true; }
};

class EngineSoundsTest : public AudioDeviceTest
{
protected:
    // The base must be set up before the device starts. The helpers below create components
    // through mDevice, so they work only after this has run.
    void SetUp() override
    {
        AudioDeviceTest::SetUp();
        mDevice = &StartRecordedOnWaveWriter();
    }
    // The two impact components carry different events, so the list of started events shows whose
    // turn it was. The slide shares Test/Tone with the second impact and is therefore checked
    // through bSlideActive and isPlaying.
    AKActor* MakeKActor()
    {
        auto* actor = ConstructObject<AKActor>();
        actor->ImpactSoundComponent = mDevice->createComponent(actor, L"Test/Short", false, false);
        actor->ImpactSoundComponent2 = mDevice->createComponent(actor, L"Test/Tone", false, false);
        actor->SlideSoundComponent = mDevice->createComponent(actor, L"Test/Tone", false, false);
        return actor;
    }
    // The events started so far, in order.
    std::vector<std::string> Started() const { return Arguments("Event::start"); }
    // The translation is off the origin so that a sound placed at the component can be told from
    // one left at a default location.
    UParticleSystemComponent* ParticleComponent()
    {
        auto* component = ConstructObject<UParticleSystemComponent>();
        component->Template = ConstructObject<UParticleSystem>();
        component->Translation = {0.0f, 500.0f, 0.0f};
        return component;
    }
    // An emitter that loops for ever, spawning aRate a second.
    static UParticleEmitter* Emitter(const FString& aSound, float aSoundOffset, float aRate)
    {
        auto* emitter = ConstructObject<UParticleEmitter>();
        emitter->SoundEventName = aSound;
        emitter->SoundOffset = aSoundOffset;
        emitter->SpawnRate = aRate;
        emitter->Loops = 0;
        return emitter;
    }

    // Points at the device that the fixture started; not owned here.
    ARVAudioDevice* mDevice = nullptr;
};

} // namespace

TEST_F(EngineSoundsTest, ImpactsTakeTurnsFromOneToggleAcrossActorsAndAnImpactStartsNoSlide)
{
    // The toggle is static and keeps its value between tests. True makes the first impact take
    // ImpactSoundComponent, which is Test/Short.
    AKActor::GImpactToggle = true;
    AKActor* first = MakeKActor();
    AKActor* second = MakeKActor();
    // Moves the world time on, as the re-fire delay is measured against it. The delay is kept per
    // actor: the second actor sounds below at the same world time as the first.
    TickLevelSequences(1.0f);
    first->OnRigidBodyCollision(500.0f, 0.0f, {});
    second->OnRigidBodyCollision(500.0f, 0.0f, {}); // the other actor takes the next turn
    TickLevelSequences(1.0f);
    first->OnRigidBodyCollision(500.0f, 0.0f, {});
    first->OnRigidBodyCollision(500.0f, 0.0f, {}); // within the re-fire delay: nothing
    TickLevelSequences(1.0f);
    first->OnRigidBodyCollision(500.0f, 0.0f, {});
    // Five impacts, four sounds. The ignored one must not use up a turn: had it flipped the
    // toggle, the last entry would be Test/Short again.
    EXPECT_EQ(Started(), (std::vector<std::string>{"Test/Short", "Test/Tone", "Test/Short", "Test/Tone"}));

    // Only one impact component: no impact sound.
    AKActor* lone = MakeKActor();
    lone->ImpactSoundComponent2 = nullptr;
    mRecorder = {};
    TickLevelSequences(1.0f);
    lone->OnRigidBodyCollision(500.0f, 0.0f, {});
    EXPECT_TRUE(Started().empty());
    // The time of the impact is stamped even when no sound could be played.
    EXPECT_FLOAT_EQ(lone->LastImpactTime, static_cast<float>(appWorldTimeSeconds()));

    // Impact and slide together: no slide; a later report slides, and the
    // first tick without slide contact ends it.
    mRecorder = {};
    TickLevelSequences(1.0f);
    // The first force is the impact, the second the slide. Both are large enough to sound alone,
    // so this shows that the impact wins within one report.
    first->OnRigidBodyCollision(500.0f, 500.0f, {});
    EXPECT_FALSE(first->bSlideActive);
    first->OnRigidBodyCollision(0.0f, 500.0f, {});
    EXPECT_TRUE(first->bSlideActive);
    EXPECT_TRUE(first->SlideSoundComponent->isPlaying());
    first->Tick(0.1f); // contact seen since the last tick
    EXPECT_TRUE(first->bSlideActive);
    first->Tick(0.1f);
    EXPECT_FALSE(first->bSlideActive);
    EXPECT_FALSE(first->SlideSoundComponent->isPlaying());
}

TEST_F(EngineSoundsTest, TheCrossFadeSwitchesToAnotherTrackAfterTheRequestAndAMapChangeStopsTheMusic)
{
    auto* music = ConstructObject<USeqAct_CrossFadeMusicTracks>();
    // The first number comes back as CurrentFadeInTime once the switch is made. The call itself
    // only records the request; UpdateOp makes the new component.
    music->execCrossFadeTrack({1.0f, 0.5f, L"Test/Tone"});
    EXPECT_TRUE(music->bLatentPending);
    EXPECT_FALSE(music->UpdateOp(0.0f)); // the world time has not passed the request
    TickLevelSequences(0.016f);
    EXPECT_TRUE(music->UpdateOp(0.016f));
    UARVAudioComponent* first = music->CurrentMusic;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->bAutoDestroy);
    EXPECT_FALSE(first->isPlaying()); // the level's script starts it
    EXPECT_FLOAT_EQ(music->CurrentFadeInTime, 1.0f);
    // Started by hand, as the script would do, so that the later check that the old track has
    // stopped means something.
    first->Play();

    // The current track in another letter case: nothing.
    music->bLatentPending = false;
    // The paths compare without regard to case, so the request is dropped before it sets
    // bLatentPending. The flag was cleared just above to make that visible.
    music->execCrossFadeTrack({0.0f, 0.0f, L"test/TONE"});
    EXPECT_FALSE(music->bLatentPending);

    // An empty path leaves the music, and the action still finishes.
    music->execCrossFadeTrack({0.0f, 0.0f, L""});
    TickLevelSequences(0.016f);
    EXPECT_TRUE(music->UpdateOp(0.016f));
    EXPECT_EQ(music->CurrentMusic, first);

    // With both times at zero there is no fade to wait for: one update replaces the component,
    // stops the old one and marks it for destruction.
    music->execCrossFadeTrack({0.0f, 0.0f, L"Test/Short"});
    TickLevelSequences(0.016f);
    EXPECT_TRUE(music->UpdateOp(0.016f));
    EXPECT_NE(music->CurrentMusic, first);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(first->isPendingDestroy());

    music->CurrentMusic->Play();
    UARVAudioComponent* second = music->CurrentMusic;
    // The map change arrives as a global callback, not as a call on the action. It has to clear
    // both the action's pointer and the static one, since the component they name is about to be
    // destroyed.
    GCallbackEvent->Send(CALLBACK_LevelRemovedFromWorld);
    EXPECT_EQ(music->CurrentMusic, nullptr);
    EXPECT_EQ(USeqAct_CrossFadeMusicTracks::GWorldMusic, nullptr);
    EXPECT_TRUE(second->isPendingDestroy());
}

TEST_F(EngineSoundsTest, ParticleSoundsWaitForTheirOffsetsAndStopWhenTheSystemResets)
{
    // At 0.25 s a tick, a sound offset of 1 delays the sound by 4 ticks. An offset of -1 plays it
    // at once and holds the emitters for 4 ticks instead. With a start offset of -2 the sound
    // waits 8 ticks, and the emitters wait those 8 and 4 more, 12 in all.
    const struct
    {
        float soundOffset, startOffset;
        int ticksBeforeSound; // ticks of 0.25 s
        int ticksHeld;        // ticks in which the emitters do not advance
    } cases[] = {{1.0f, 0.0f, 4, 0}, {-1.0f, 0.0f, 0, 4}, {-1.0f, -2.0f, 8, 12}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.soundOffset);
        UParticleSystemComponent* component = ParticleComponent();
        component->Template->SoundEventName = L"Test/Short";
        component->Template->SoundOffset = c.soundOffset;
        component->Template->StartOffset = c.startOffset;
        // The emitter has no sound of its own, so the one component found later must be the
        // system's. It is there to give a Time to watch.
        component->Template->Emitters = {Emitter(L"", 0.0f, 100.0f)};
        component->ActivateSystem();
        int tick = 0, held = 0;
        // A tick counts as held when the emitter's Time is the same before and after it.
        const auto step = [&] {
            const float before = component->EmitterInstances.at(0).Time;
            component->TickParticles(0.25f);
            held += component->EmitterInstances.at(0).Time == before ? 1 : 0;
            ++tick;
        };
        // The limit of 20 ticks ends the loop if the sound never plays, so a failure shows as a
        // wrong count and not as a hang.
        while (!component->bSystemSoundPlayed && tick < 20)
            step();
        // The tick that played the sound has been counted as well, hence one less.
        EXPECT_EQ(tick - 1, c.ticksBeforeSound);
        // Running on to 20 ticks, or 5 s, goes past the longest hold of 3 s, so the held count is
        // final.
        while (tick < 20)
            step();
        EXPECT_EQ(held, c.ticksHeld);
        ASSERT_EQ(component->SoundComponents.size(), 1u);
        auto* played = static_cast<UARVAudioComponent*>(component->SoundComponents[0]);
        // The sound is left where the component was when it played; it does not follow the owner.
        EXPECT_FALSE(played->bFollowOwner);
        EXPECT_EQ(played->Location, (FVector{0.0f, 500.0f, 0.0f}));
        played->Play();
        component->ResetParticles();
        EXPECT_TRUE(component->SoundComponents.empty());
        EXPECT_FALSE(played->isPlaying());
    }

    // An emitter's sound plays 0.1 s before its time, once, however it
    // loops; with a loop shorter than that never. A negative offset plays
    // at once and holds the particles back.
    UParticleSystemComponent* component = ParticleComponent();
    // Due at 2.0 - 0.1 = 1.9 s, which lies inside its loop of 3 s. The next emitter has the same
    // offset but loops after 1.5 s, so its time never gets that far.
    UParticleEmitter* timed = Emitter(L"Test/Short", 2.0f, 0.0f);
    timed->Duration = 3.0f;
    UParticleEmitter* shortLoop = Emitter(L"Test/Tone", 2.0f, 0.0f);
    shortLoop->Duration = 1.5f;
    UParticleEmitter* early = Emitter(L"Test/Short", -0.5f, 0.0f);
    // A burst gives an exact number of particles to check once the hold of 0.5 s is over.
    early->BurstCount = 5;
    component->Template->Emitters = {timed, shortLoop, early};
    component->ActivateSystem();
    component->TickParticles(0.05f);
    EXPECT_EQ(component->SoundComponents.size(), 1u) << "the early emitter's, at its first update";
    EXPECT_TRUE(component->EmitterInstances[2].Particles.empty());
    int ticks = 1;
    // Waits for the second component, the timed emitter's. The first tick was made above, so the
    // count starts at one.
    while (component->SoundComponents.size() < 2 && ticks < 100)
        component->TickParticles(0.05f), ++ticks;
    EXPECT_NEAR(static_cast<float>(ticks) * 0.05f, 1.9f, 0.051f) << "1.9 s, within a tick";
    EXPECT_EQ(component->EmitterInstances[2].Particles.size(), 5u) << "spawned 0.5 s in";
    // Another 10 s, which is more than three loops of the timed emitter and six of the short one,
    // so a sound repeated on looping would show.
    for (int i = 0; i < 200; ++i)
        component->TickParticles(0.05f);
    EXPECT_EQ(component->SoundComponents.size(), 2u) << "once each; the short loop never";
    component->DestroyParticles();
    EXPECT_TRUE(component->SoundComponents.empty());
    // The device's own list is checked after a few updates, while the particle component's list is
    // empty at once.
    for (int frame = 0; frame < 3; ++frame)
        mDevice->update();
    EXPECT_TRUE(mDevice->components().empty());
}

TEST_F(EngineSoundsTest, AnActorsSoundReachesEveryLocalPlayerController)
{
    GameEngine engine;
    GEngine = &engine;
    auto* player = ConstructObject<ULocalPlayer>();
    player->Actor = ConstructObject<APlayerController>();
    engine.GamePlayers = {player};
    auto* source = ConstructObject<AActor>();
    source->Location = {100.0f, 0.0f, 0.0f};

    EXPECT_EQ(execPlaySound(*source, L"", false, false, false), nullptr);
    // The result is one component although the sound is meant for each local player's controller;
    // with a single player they are the same.
    auto* heard = static_cast<UARVAudioComponent*>(execPlaySound(*source, L"Test/Short", false, false, true));
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->Owner, source);
    EXPECT_TRUE(heard->bStopOnDetach);
    EXPECT_TRUE(heard->isPlaying());

    // A player index out of range picks the first player.
    InterfaceViewport viewport;
    mRecorder = {};
    EXPECT_TRUE(execPlayUISound(L"Test/Short", 5));
    EXPECT_EQ(Started(), std::vector<std::string>{"Test/Short"});
    // Level scripts reach the actor's through the table of natives.
    mRecorder = {};
    // The frame carries the same arguments in the same order as the direct call above: the path,
    // then the three flags.
    FNativeFrame call({FName(L"Test/Short"), false, false, true});
    ASSERT_TRUE(appCallNative(*source, L"PlaySound", call));
    // The result is a variant. A null from get_if means that it holds no object pointer at all,
    // which the next two checks keep apart from a null object.
    auto* const* called = std::get_if<UObject*>(&call.Result());
    ASSERT_NE(called, nullptr);
    ASSERT_NE(*called, nullptr);
    EXPECT_EQ(static_cast<UARVAudioComponent*>(*called)->Owner, source);
    EXPECT_EQ(Started(), std::vector<std::string>{"Test/Short"});
    FNativeFrame empty;
    // True tells that the native was found and called. Without arguments it leaves the result at
    // its default value.
    EXPECT_TRUE(appCallNative(*source, L"PlaySound", empty));
    EXPECT_EQ(empty.Result(), FNativeValue{}) << "no path, no sound";

    engine.GamePlayers.clear();
    // True does not promise a sound: with a game engine and no players the call is accepted and
    // nothing plays.
    EXPECT_TRUE(execPlayUISound(L"Test/Short"));
    // Puts the fixture's engine back before the local one goes out of scope. The viewport is still
    // open, so the refusal that follows comes from the engine.
    GEngine = &mEngine;
    EXPECT_FALSE(execPlayUISound(L"Test/Short"));
}

// The interface's sound was handed on without the viewport and the interface in it, where nothing can have asked
// for it.
TEST_F(EngineSoundsTest, AnInterfaceSoundPlaysAtTheChosenPlayersControllerWithEveryFlag)
{
    GameEngine engine;
    GEngine = &engine;
    // Two controllers at different places, so that the owner of a sound shows which player was
    // chosen.
    for (const float x : {100.0f, 200.0f})
    {
        auto* player = ConstructObject<ULocalPlayer>();
        player->Actor = ConstructObject<APlayerController>();
        player->Actor->Location = {x, 0.0f, 0.0f};
        engine.GamePlayers.push_back(player);
    }
    EXPECT_FALSE(execPlayUISound(L"Test/Short", 1)) << "no viewport";
    {
        // A viewport without a client is refused like no viewport. It is closed again before
        // InterfaceViewport opens its own.
        FViewport::Open(FViewportSettings{});
        EXPECT_FALSE(execPlayUISound(L"Test/Short", 1)) << "no interface in the viewport";
        FViewport::Close();
    }
    EXPECT_TRUE(Started().empty());

    InterfaceViewport viewport;
    // Index asked for, then player expected. Both 5 and -1 are out of range for two players and
    // fall back to player 0.
    const struct
    {
        int mIndex;
        std::size_t mPlayer;
    } cases[] = {{1, 1}, {0, 0}, {5, 0}, {-1, 0}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mIndex);
        mRecorder = {};
        // Components from earlier rounds may still be in the list, so each round looks only at
        // what was added after this size.
        const std::size_t before = mDevice->components().size();
        EXPECT_TRUE(execPlayUISound(L"Test/Short", test.mIndex));
        // As an actor's sound: every local player's controller hears it, from the chosen one.
        EXPECT_EQ(Started(), (std::vector<std::string>{"Test/Short", "Test/Short"}));
        ASSERT_EQ(mDevice->components().size(), before + 2);
        APlayerController* controller = engine.GamePlayers[test.mPlayer]->Actor;
        for (std::size_t heard = before; heard < before + 2; ++heard)
        {
            const UARVAudioComponent& sound = *mDevice->components()[heard];
            EXPECT_EQ(sound.Owner, controller) << "at the chosen controller, following it";
            EXPECT_TRUE(sound.bStopOnDetach) << "stops with its owner";
            EXPECT_TRUE(sound.isPlaying());
        }
    }
    // The second player still has a controller, but the sound starts from the chosen one, so
    // nothing plays for either.
    engine.GamePlayers[0]->Actor = nullptr;
    mRecorder = {};
    EXPECT_TRUE(execPlayUISound(L"Test/Short", 0)) << "a player without a controller: nothing plays";
    EXPECT_TRUE(Started().empty());
    engine.GamePlayers.clear();
    EXPECT_TRUE(execPlayUISound(L"Test/Short", 0)) << "no players: nothing plays";
    EXPECT_TRUE(Started().empty());
    // The engine is a local of this test and must not stay behind in the global pointer.
    GEngine = &mEngine;
}
