/*
 * Drives the audio device and its components and compares the result with the FMOD calls a
 * recorder has noted. Each test picks an output, no device or a wave writer, before the device is
 * made, and installs the recorder before the calls it wants to count. The first tests cover
 * start-up, project loading and event names; the later ones follow components through playing,
 * restarting, moving, stopping and removal. Components are registered with the device while they
 * play, and update is what notices that an event has ended.
 */
#include "AudioDeviceFixture.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "player/appearance/BodySoundHost.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/UARVAudioComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{

// Blocks for real time, since an event's end is reached by the clock and not by a frame count.
void Wait(int aMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(aMilliseconds)); }

} // namespace

// The whole call list is compared, so a call added, dropped or moved during start-up fails here.
TEST_F(AudioDeviceTest, StartsTheEventSystemInItsOrderAndRetriesOnceWithStereoAfterResult56)
{
    AudioTest::UseNoDevice();
    for (const bool refused : {false, true})
    {
        SCOPED_TRACE(refused);
        // Both passes share one recorder; without the reset the second list would begin with the
        // first pass's calls.
        mRecorder = {};
        // One result is scripted, so the first init is refused and the second goes through. It has
        // to be in place before GetInstance, which makes the calls.
        if (refused)
            mRecorder.scripted["EventSystem::init"] = {FMOD::FMOD_ERR_OUTPUT_SPEAKERMODE};
        FMOD::SetCallRecorder(&mRecorder);
        ARVAudioDevice::GetInstance();
        std::vector<std::string> expected = {"FMOD_EventSystem_Create",  "EventSystem::setPluginPath",
                                             "EventSystem::getSystemObject", "System::getDriverCaps",
                                             "System::setSpeakerMode",   "System::setDSPBufferSize",
                                             "EventSystem::init",        "System::setAdvancedSettings"};
        // The retry comes after the advanced settings, which are not set a second time; that is
        // why the last recorded arguments differ between the passes.
        if (refused)
            expected.insert(expected.end(), {"System::setSpeakerMode", "EventSystem::init"});
        EXPECT_EQ(mRecorder.calls, expected);
        EXPECT_EQ(Count("System::setDSPBufferSize", "1024 10"), 1);
        EXPECT_EQ(Count("System::setSpeakerMode", "2"), refused ? 2 : 1);
        EXPECT_EQ(Count("EventSystem::init", "300 128 0"), refused ? 2 : 1);
        EXPECT_EQ(Count("System::setAdvancedSettings", "68 0.01"), 1);
        EXPECT_EQ(mRecorder.arguments.back(), refused ? "300 128 0" : "68 0.01");
        // The instance must go before the next pass, or GetInstance would have no start-up to
        // record.
        ARVAudioDevice::DestroyInstance();
    }
}

TEST_F(AudioDeviceTest, AProjectIsLoadedOnceOnFirstUseUnderANameInAnyCase)
{
    AudioTest::UseNoDevice();
    FMOD::SetCallRecorder(&mRecorder);
    // The recorder is already listening, so the start-up load is the first of the two counted
    // further down.
    ARVAudioDevice& device = Start();
    // At start-up each listed file is loaded, counted and released again.
    EXPECT_EQ(Count("EventSystem::load", "Test.sndproj"), 1);
    EXPECT_EQ(Count("EventProject::release", "Test"), 1);

    EXPECT_NE(device.getEvent(L"test/Tone", FMOD::FMOD_EVENT_DEFAULT), nullptr);
    EXPECT_NE(device.getEvent(L"TEST/Short", FMOD::FMOD_EVENT_INFOONLY), nullptr);
    // One load at start-up and one for the first getEvent; the second spelling, TEST, finds the
    // project already loaded.
    EXPECT_EQ(Count("EventSystem::load", "Test.sndproj"), 2);
    // The path goes on to FMOD in the caller's spelling; only the project lookup ignores case.
    EXPECT_EQ(LastArguments("EventSystem::getEvent"), "TEST/Short 4");

    // Not registered: an empty, a broken or a missing file, a name that is no
    // plain path component, a path without a project part.
    for (const wchar_t* path : {L"Empty/X", L"Broken/X", L"Missing/X", L"../Test/Tone", L"/Tone", L"Tone", L"Other/Tone"})
    {
        SCOPED_TRACE(appToUTF8(path));
        EXPECT_EQ(device.getEvent(path, FMOD::FMOD_EVENT_DEFAULT), nullptr);
    }
    // Still two, so none of the refused paths loaded the project again, not even the one that
    // reaches Test through a parent directory.
    EXPECT_EQ(Count("EventSystem::load", "Test.sndproj"), 2);
}

TEST_F(AudioDeviceTest, ValidatesEventNamesAndTellsTheirLength)
{
    AudioTest::UseNoDevice();
    ARVAudioDevice& device = Start();
    // An empty message marks a valid name. A name needs text on both sides of the slash before its
    // event is looked up: Test/ is misformatted, while Test/Nothing is well formed and fails only
    // at loading.
    const struct
    {
        const wchar_t* path;
        const wchar_t* message;
    } cases[] = {
        {L"", L"Empty SoundEventName"},
        {L"Test", L"Misformatted SoundEventName"},
        {L"/Tone", L"Misformatted SoundEventName"},
        {L"Test/", L"Misformatted SoundEventName"},
        {L"Test/Nothing", L"Unable to load SoundEventName"},
        {L"Test/Short", L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.path));
        FString message;
        EXPECT_EQ(device.validateEventName(c.path, message), *c.message == 0);
        EXPECT_EQ(message, c.message);
    }
    EXPECT_FLOAT_EQ(device.getEventLength(L"Test/Short"), 0.5f);
    EXPECT_FLOAT_EQ(device.getEventLength(L"Test/Tone"), 0.0f); // looping
    // Zero stands for a looping event as well as for an unknown one, so a caller cannot tell them
    // apart by length.
    EXPECT_FLOAT_EQ(device.getEventLength(L"Test/Nothing"), 0.0f);
}

TEST_F(AudioDeviceTest, WithSoundOffNothingOfTheEventSystemIsMade)
{
    AudioTest::UseNoDevice();
    // Has to be cleared before Start, which would otherwise create the event system.
    mEngine.bUseSound = false;
    FMOD::SetCallRecorder(&mRecorder);
    ARVAudioDevice& device = Start();
    EXPECT_EQ(device.createComponent(nullptr, L"Test/Tone", true, false), nullptr);
    EXPECT_EQ(device.getEvent(L"Test/Tone", FMOD::FMOD_EVENT_DEFAULT), nullptr);
    device.update();
    device.stopAllEvents();
    // The device object exists and accepts these calls, yet not even the creation of the event
    // system was recorded.
    EXPECT_TRUE(mRecorder.calls.empty());
}

TEST_F(AudioDeviceTest, AComponentMadeToPlayLeavesTheDeviceTheFrameAfterItsEventEnds)
{
    AudioTest::UseWaveWriter();
    ARVAudioDevice& device = Start();
    // With true as third argument the component plays at once and is destroyed when its event
    // ends; the tests passing false call Play themselves.
    UARVAudioComponent* component = device.createComponent(nullptr, L"Test\\Short", true, false);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->SoundEventName, L"Test/Short");
    EXPECT_TRUE(component->bStarted);
    EXPECT_TRUE(component->isPlaying());
    device.update();
    EXPECT_EQ(device.components(), std::vector<UARVAudioComponent*>{component});
    // The event lasts 0.5 seconds, so 800 milliseconds leave 300 to spare on a slow machine. The
    // component stays registered until the next update sees the end.
    Wait(800);
    device.update();
    EXPECT_TRUE(device.components().empty());
    // The component is only marked for destruction and dropped from the root set, so the pointer
    // can still be read here.
    EXPECT_TRUE(component->isPendingDestroy());
    EXPECT_EQ(component->Event, nullptr);
    EXPECT_FALSE(component->HasAnyFlags(RF_RootSet));
}

TEST_F(AudioDeviceTest, ComponentsFollowTheirOwnerOrAPlayerControllersPawnAndAMapChangeStopsThem)
{
    AudioTest::UseWaveWriter();
    FMOD::SetCallRecorder(&mRecorder);
    ARVAudioDevice& device = Start();
    auto* controller = ConstructObject<APlayerController>();
    auto* pawn = ConstructObject<APawn>();
    controller->Pawn = pawn;
    pawn->Location = {100.0f, 200.0f, 300.0f};
    pawn->Velocity = {50.0f, 0.0f, 0.0f};

    UARVAudioComponent* followed = device.createComponent(controller, L"Test/Short", false, false);
    ASSERT_NE(followed, nullptr);
    // A controller has no useful place of its own, so the component is tied to the pawn it
    // controls.
    EXPECT_EQ(followed->Owner, pawn);
    followed->Location = {10.0f, 0.0f, 0.0f};
    followed->Play();
    // Location is an offset from the owner: (100 + 10, 200, 300) divided by 100 gives (1.1, 2, 3).
    // The pawn's velocity of 50 is scaled alike to 0.5.
    EXPECT_EQ(LastArguments("Event::set3DAttributes"), "Test/Short (1.1 2 3) (0.5 0 0) (1 0 0)");

    // Detached but not stopped: Location is now a world location.
    followed->detach();
    EXPECT_TRUE(followed->isPlaying());
    device.update();
    // The same offset of 10 now counts from the world's origin, giving 0.1, and without an owner
    // the velocity is zero.
    EXPECT_EQ(LastArguments("Event::set3DAttributes"), "Test/Short (0.1 0 0) (0 0 0) (1 0 0)");

    UARVAudioComponent* loose = device.createComponent(nullptr, L"Test/Tone", false, false);
    loose->Location = {-400.0f, 0.0f, 0.0f};
    loose->Play();
    EXPECT_EQ(LastArguments("Event::set3DAttributes"), "Test/Tone (-4 0 0) (0 0 0) (1 0 0)");
    // The detached component is still playing and so still counts.
    EXPECT_EQ(device.components().size(), 2u);

    // A map change stops every event and lets go of the components, whose
    // owners go with the level.
    GCallbackEvent->Send(CALLBACK_LevelRemovedFromWorld);
    EXPECT_FALSE(followed->isPlaying());
    EXPECT_FALSE(loose->isPlaying());
    EXPECT_TRUE(device.components().empty());
    EXPECT_FALSE(followed->HasAnyFlags(RF_RootSet));
}

TEST_F(AudioDeviceTest, PlayingAPlayingComponentRestartsItsEventAndStopUnregistersIt)
{
    AudioTest::UseWaveWriter();
    FMOD::SetCallRecorder(&mRecorder);
    ARVAudioDevice& device = Start();
    UARVAudioComponent* component = device.createComponent(nullptr, L"Test/Tone", false, false);
    ASSERT_NE(component, nullptr);
    component->Play();
    component->Play();
    // The first Play had nothing to stop; the second stops the running event immediately and
    // starts it anew, without registering the component twice.
    EXPECT_EQ(Count("Event::stop", "Test/Tone immediate"), 1);
    EXPECT_EQ(Count("Event::start"), 2);
    EXPECT_EQ(device.components().size(), 1u);
    component->Stop();
    EXPECT_TRUE(device.components().empty());
    EXPECT_EQ(component->Event, nullptr);
    EXPECT_FALSE(component->bStarted);
}

TEST_F(AudioDeviceTest, PlayingAPlayingAutoDestroyComponentRestartsItInsteadOfDestroyingIt)
{
    // Regression: the restart's 3D refresh saw a started component whose
    // event had just been stopped, destroyed it and then started no event.
    AudioTest::UseWaveWriter();
    ARVAudioDevice& device = Start();
    UARVAudioComponent* component = device.createComponent(nullptr, L"Test/Short", true, false);
    ASSERT_NE(component, nullptr);
    // Creation with true has already started the event, so this call is the restart.
    component->Play();
    EXPECT_TRUE(component->isPlaying());
    EXPECT_FALSE(component->isPendingDestroy());
    EXPECT_EQ(device.components(), std::vector<UARVAudioComponent*>{component});
}

TEST_F(AudioDeviceTest, AParameterSetWhileTheEventIsNotPlayingChangesNothingLater)
{
    AudioTest::UseWaveWriter();
    FMOD::SetCallRecorder(&mRecorder);
    ARVAudioDevice& device = Start();
    UARVAudioComponent* component = device.createComponent(nullptr, L"Test/Tone", false, false);
    // No event is playing yet, so both calls are dropped and not kept for the Play that follows.
    component->setParameter(L"Level", 0.0f);
    component->keyOffParameter(L"Level");
    component->Play();
    component->setParameter(L"Missing", 0.5f);
    // Checked after Play and after an unknown parameter name, so it covers both the dropped early
    // value and the name the event lacks.
    EXPECT_EQ(Count("EventParameter::setValue"), 0);
    EXPECT_EQ(Count("EventParameter::keyOff"), 0);
    // The name matches in any case: level reaches the parameter recorded as Level.
    component->execUpdate(L"level", 0.5f);
    component->execKeyOff(L"Level");
    EXPECT_EQ(Count("EventParameter::setValue", "Level 0.5"), 1);
    EXPECT_EQ(Count("EventParameter::keyOff", "Level"), 1);
    EXPECT_TRUE(component->isPlaying());
}

TEST_F(AudioDeviceTest, TheDeviceMakesAndPlaysTheAppearancesBodySoundsWhileItLives)
{
    AudioTest::UseWaveWriter();
    EXPECT_EQ(FBodySoundHost::Get(), nullptr) << "no device, no body sounds";
    ARVAudioDevice& device = Start();
    FBodySoundHost* host = FBodySoundHost::Get();
    ASSERT_NE(host, nullptr);
    // The host hands out its own sound type; the cast reaches the flags that tie the sound to its
    // owner.
    auto* sound = dynamic_cast<UARVAudioComponent*>(host->MakeSound(L"Test\\Tone"));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->bFollowOwner);
    EXPECT_TRUE(sound->bStopOnDetach);
    EXPECT_FALSE(sound->bStarted) << "it plays once attached";
    host->Play(*sound);
    EXPECT_TRUE(sound->isPlaying());
    static_cast<void>(device);
    // The device reference and the host pointer must not be used after this; only a fresh Get
    // tells that the host is gone.
    ARVAudioDevice::DestroyInstance();
    EXPECT_EQ(FBodySoundHost::Get(), nullptr);
}
