// playSound from Lua: "ClientPlaySound" on each player controller of the
// world, whose script plays the named event through the audio device.
#include "AudioDeviceFixture.h"

#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnScriptEvent.h"
#include "platform/engine/UnWorld.h"
#include "ui/script/VirtualMachine.h"
#include "world/sound/UARVAudioComponent.h"

namespace
{

class PlaySoundTest : public AudioDeviceTest
{
};

int CountedCalls = 0;
FString LastName;

} // namespace

TEST_F(PlaySoundTest, EveryPlayerControllerGetsClientPlaySoundAndItsScriptPlaysTheEvent)
{
    AudioTest::UseNoDevice();
    FMOD::SetCallRecorder(&mRecorder);
    ARVAudioDevice& device = Start();
    UWorld* world = mWorld;
    world->SpawnActor<APlayerController>();
    world->SpawnActor<AActor>();
    world->SpawnActor<APlayerController>();
    VirtualMachine machine;

    EXPECT_EQ(machine.executeString("playSound('Test/Short') return true"), "[-1]true <boolean>\n");
    EXPECT_EQ(Count("Event::start", "Test/Short"), 2);
    EXPECT_EQ(device.components().size(), 2u);

    // The name reaches the script as it is, empty too.
    RegisterScriptEvent(APlayerController::StaticClass(), L"ClientPlaySound", [](UObject&, FScriptEventParms& aParms) {
        ++CountedCalls;
        LastName = aParms.Text;
    });
    machine.executeString("playSound('')");
    EXPECT_EQ(CountedCalls, 2);
    EXPECT_EQ(LastName, L"");
}
