/*
 * Feeds short pieces of map text, or an archetype through an actor factory, into a world and
 * checks that the ambient sound actors which come out are bound to the right sound event. The
 * fixture brings up an audio device first; Place then parses and spawns, and the tests read the
 * actors, their components and the recorded FMOD calls. Event names may be written with a
 * backslash, while the actor and its component hold them with a slash. An empty or unknown name
 * shows up as map-check messages.
 */
#include "AudioDeviceFixture.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnWorld.h"
#include "world/sound/AAmbientSoundARV.h"
#include "world/sound/UARVAudioComponent.h"

namespace
{

// Its Tick does nothing, so frames never advance by themselves; a test calls each update it needs.
struct RunningGame final : UEngine
{
    void Tick(float) override {}
    bool IsGameEngine() const override { return true; }
};

class AmbientSoundTest : public AudioDeviceTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the wave writer, GEngine and the device are set up on top of what
        // it prepares. GEngine is replaced before Start, so whatever Start runs already sees a
        // game engine.
        AudioDeviceTest::SetUp();
        AudioTest::UseWaveWriter();
        GEngine = &mGame;
        mDevice = &Start();
    }
    // Places the actors of aMap (map-file text) in the world's level.
    std::vector<AAmbientSoundARV*> Place(const std::string& aMap)
    {
        FMapData data;
        std::string error;
        // The header line is added here, so callers pass actor blocks only. A parse or spawn error
        // is reported without stopping Place; the callers' size checks then end the test before an
        // index is used.
        EXPECT_TRUE(ParseMapText("ARVMap 1\n" + aMap, "test.umap", data, error)) << error;
        EXPECT_TRUE(SpawnMapActors(*mWorld->GetPersistentLevel(), data, {}, "test.umap", error)) << error;
        std::vector<AAmbientSoundARV*> sounds;
        for (AActor* actor : mWorld->GetPersistentLevel()->GetActors())
            if (actor->IsA(AAmbientSoundARV::StaticClass()))
                sounds.push_back(static_cast<AAmbientSoundARV*>(actor));
        // The order is that of the level's actor list, which the tests rely on when they take
        // sounds[0] for the first block of their text.
        return sounds;
    }

    RunningGame mGame;
    ARVAudioDevice* mDevice = nullptr;
};

} // namespace

TEST_F(AmbientSoundTest, AMapsAmbientSoundPlaysItsEventAtTheActorOnceItsComponentsAreUpdated)
{
    // Installed after SetUp has started the device, so its start-up calls are not in the counts
    // below.
    FMOD::SetCallRecorder(&mRecorder);
    const std::vector<AAmbientSoundARV*> sounds = Place("Begin Actor Class=Engine.AmbientSoundARV Name=Stream\n"
                                                        "  Location=(X=200,Y=0,Z=0)\n"
                                                        "  SoundEventName=Test\\Tone\n"
                                                        "End Actor\n"
                                                        "Begin Actor Class=Engine.AmbientSoundARV Name=Quiet\n"
                                                        "  SoundEventName=Test/Short\n"
                                                        "  AutoPlay=False\n"
                                                        "End Actor\n");
    ASSERT_EQ(sounds.size(), 2u);
    AAmbientSoundARV& stream = *sounds[0];
    EXPECT_EQ(stream.SoundEventName, L"Test/Tone");
    ASSERT_NE(stream.AudioComponent, nullptr);
    EXPECT_EQ(stream.AudioComponent->SoundEventName, L"Test/Tone");
    EXPECT_TRUE(stream.AudioComponent->isPlaying());
    EXPECT_TRUE(stream.bIsPlaying);
    // The position is handed over at a hundredth of the map's units: X=200 becomes 2. The actor
    // stands still, hence the zero velocity.
    EXPECT_EQ(LastArguments("Event::set3DAttributes"), "Test/Tone (2 0 0) (0 0 0) (1 0 0)");
    EXPECT_FALSE(sounds[1]->AudioComponent->isPlaying());

    // A rebuild of the components does not restart a playing sound.
    stream.UpdateComponents();
    EXPECT_EQ(Count("Event::start", "Test/Tone"), 1);

    // An edit with backslashes is stored with "/" and plays again.
    stream.SoundEventName = L"Test\\Short";
    stream.PostEditChange();
    EXPECT_EQ(stream.SoundEventName, L"Test/Short");
    // Quiet names the same event but has AutoPlay off, so this single start can only be the edited
    // actor's.
    EXPECT_EQ(Count("Event::start", "Test/Short"), 1);

    std::vector<std::pair<FString, FString>> saved;
    sounds[1]->ExportProperties(saved);
    EXPECT_EQ(saved.back(), (std::pair<FString, FString>{L"SoundEventName", L"Test/Short"}));
}

TEST_F(AmbientSoundTest, TheMapCheckReportsEmptyAndUnloadableEventNames)
{
    const std::vector<AAmbientSoundARV*> sounds = Place("Begin Actor Class=Engine.AmbientSoundARV Name=Empty\n"
                                                        "End Actor\n"
                                                        "Begin Actor Class=Engine.AmbientSoundARV Name=Wrong\n"
                                                        "  SoundEventName=Test/Nothing\n"
                                                        "End Actor\n");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]->AudioComponent->Event, nullptr);
    std::vector<FMapCheckMessage> messages;
    sounds[0]->CheckForErrors(messages);
    // An empty name is reported twice: once with a key for the actor's component, once without a
    // key.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Key, L"SoundCueNull");
    EXPECT_EQ(messages[0].Text, L"Ambient sound actor's AudioComponent has an invalid SoundEventName property.");
    EXPECT_EQ(messages[1].Text, sounds[0]->GetName() + L":: : Empty SoundEventName"); // no owner
    EXPECT_EQ(messages[1].ActionCode, 0);
    EXPECT_TRUE(messages[1].Key.empty());

    messages.clear();
    sounds[1]->CheckForErrors(messages);
    // A name that is set but cannot be loaded gives one message; the keyed one is for the empty
    // name.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, sounds[1]->GetName() + L":: : Unable to load SoundEventName");
}

TEST_F(AmbientSoundTest, TheFactoryPlacesAnAmbientSoundWhoseComponentHasItsEventAtOnce)
{
    auto* factory = ConstructObject<UActorFactoryAmbientSoundARV>();
    factory->MenuName = L"Add Sound Event Ambient";
    EXPECT_EQ(factory->GetMenuName(), L"Add Sound Event Ambient");
    auto* archetype = ConstructObject<AAmbientSoundARV>();
    archetype->SoundEventName = L"Test/Short";
    const FVector where{10.0f, 20.0f, 30.0f};
    // The event name comes from the archetype alone. Nothing updates the components afterwards, so
    // the Event checked below must have been found within this call.
    AActor* actor = factory->CreateActor(&where, nullptr, archetype);
    ASSERT_NE(actor, nullptr);
    ASSERT_TRUE(actor->IsA(AAmbientSoundARV::StaticClass()));
    auto* sound = static_cast<AAmbientSoundARV*>(actor);
    EXPECT_EQ(sound->Location, where);
    ASSERT_NE(sound->AudioComponent, nullptr);
    EXPECT_NE(sound->AudioComponent->Event, nullptr);
    EXPECT_EQ(sound->AudioComponent->SoundEventName, L"Test/Short");
    EXPECT_EQ(sound->AudioComponent->Owner, sound);
    EXPECT_EQ(sound->Components.size(), 1u);
}
