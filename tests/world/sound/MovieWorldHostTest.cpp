// The program's host of the movies' sounds, on the audio device and the
// keypad's movie of the content.
#include "AudioDeviceFixture.h"

#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "world/MovieWorldHost.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/sound/UARVAudioComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

// Follows one sound from the movie's command to the device and back: a single frame makes the
// keypad play, the handle leads to the component, and stopping by the handle removes it from both
// sides.
TEST_F(AudioDeviceTest, TheKeypadsMoviePlaysItsSoundUnderAHandleUntilItEnds)
{
    mFolder.write("base/Sounds/Game.sndproj", "project Game\nevent UI/Click sound=short.wav category=interface\n");
    AudioTest::WriteTone(mFolder.path() / "base/Sounds/short.wav", 0.5);
    // Set before the device starts, as the projects are loaded at the start.
    mConfig.LoadText(GEngineIni, "[FMODAudio.Projects]\nGame=Game.sndproj\n");
    ARVAudioDevice& device = StartRecordedOnWaveWriter();
    ARVExternalWindowManager& manager = ARVExternalWindowManager::GetInstance();
    manager.initialise();
    manager.setMovieFolder(std::string(ARV_CONTENT_DIR) + "/ui/Movies");
    MovieWorldHost::Install();
    const int id = manager.getExternalWindowIDForName(L"RKP");
    manager.registerModule(id, std::make_unique<FlashExternalWindowModule>(id, L"RKP"));
    // The module was handed over to the manager, so it is fetched back by its id.
    auto& keypad = dynamic_cast<FlashExternalWindowModule&>(*manager.findModuleById(id));
    keypad.loadMovie("RKP.arvmovie");
    ASSERT_NE(keypad.getMovie(), nullptr);

    Event_Sys_FrameStart frame;
    frame.mDeltaTime = 0.05f;
    // This one frame start of 0.05 s is what moves the movie on far enough to play its click.
    ARVEventManager::GetInstance().EmitImmediate(&frame);
    ASSERT_EQ(manager.getSoundHandles().size(), 1u);
    // The manager keeps the component's address as a plain number; cast back, it can be compared
    // with the device's own pointer.
    const auto* component = reinterpret_cast<const UARVAudioComponent*>(manager.getSoundHandles().at(1));
    ASSERT_EQ(device.components().size(), 1u);
    EXPECT_EQ(device.components().front(), component);
    EXPECT_EQ(component->SoundEventName, L"Game/UI/Click");
    EXPECT_EQ(component->GetOuter(), static_cast<UObject*>(ULevel::GetCurrent()->GetWorldInfo())) << "the world owns it";
    EXPECT_TRUE(component->bAutoDestroy);

    // Stopped through its handle, the sound leaves the device and the prune
    // drops the handle.
    keypad.getMovie()->SendCommand("stopsoundhandle", "1");
    EXPECT_TRUE(device.components().empty());
    manager.pruneSoundHandles();
    EXPECT_TRUE(manager.getSoundHandles().empty());
    // The fixture's TearDown does not touch the manager, so the host and the modules are taken
    // down here.
    manager.setGameHost(nullptr);
    manager.shutdown();
}
