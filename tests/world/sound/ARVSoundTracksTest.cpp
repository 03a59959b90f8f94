/*
 * Drives an animation's sound notify and the two timeline sound tracks by setting playback times
 * by hand, then reads back what the audio device did. Each test builds its objects directly,
 * without a level or a player. Results show up in three places: the device's list of components,
 * the fields of a component, and the FMOD calls the fixture has recorded. The device is already
 * running and recording when a test body starts, so a test that needs other projects has to
 * destroy it and start it again.
 */
#include "AudioDeviceFixture.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPawn.h"
#include "world/sound/ARVSoundInterpTracks.h"
#include "world/sound/UAnimNotify_ARVSound.h"
#include "world/sound/UARVAudioComponent.h"

namespace
{

class SoundTracksTest : public AudioDeviceTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it writes the project files and sets the config and the world that
        // starting the device relies on.
        AudioDeviceTest::SetUp();
        mDevice = &StartRecordedOnWaveWriter();
    }
    // Not owned. It is good until DestroyInstance, which the fixture's TearDown calls and the last
    // test calls itself.
    ARVAudioDevice* mDevice = nullptr;
};

} // namespace

TEST_F(SoundTracksTest, TheSoundNotifyPlaysAtTheOwnerTheMeshOrABoneWhenPlaybackPassesIt)
{
    auto* pawn = ConstructObject<APawn>();
    pawn->Location = {300.0f, 0.0f, 0.0f};
    auto* mesh = ConstructObject<USkeletalMeshComponent>();
    pawn->AttachComponent(mesh);
    // With the pawn at (300, 0, 0) this offset puts the mesh at (300, 100, 0), the place the case
    // that does not follow expects.
    mesh->Translation = {0.0f, 100.0f, 0.0f};
    auto* sequence = ConstructObject<UAnimSequence>();
    sequence->SequenceLength = 1.0f;
    auto* node = ConstructObject<UAnimNodeSequence>();
    node->AnimSeq = sequence;
    node->SkelComponent = mesh;
    node->bRelevant = true;

    auto* notify = ConstructObject<UAnimNotify_ARVSound>();
    notify->SoundEventName = L"Test/Short";
    sequence->Notifies.push_back({0.25f, notify, {}});
    // Following without a bone keeps the sound on its owner with an empty location; not following
    // leaves it at the mesh's place in the world. A bone the mesh lacks ends the following even
    // though the notify asks for it.
    const struct
    {
        bool follow;
        const wchar_t* bone;
        bool followed;
        FVector location;
    } cases[] = {{true, L"", true, {}}, {false, L"", false, {300.0f, 100.0f, 0.0f}}, {true, L"NoSuchBone", false, {}}};
    for (const auto& c : cases)
    {
        notify->bFollowOwner = c.follow;
        notify->BoneName = FName(c.bone);
        // Sounds of earlier cases may still be on the device, so each case compares with the count
        // just before it.
        const std::size_t before = mDevice->components().size();
        // Writing the field rewinds without passing the notify; the move from 0 to 0.5 s then
        // crosses 0.25 s once.
        node->CurrentTime = 0.0f;
        node->SetPosition(0.5f, true);
        ASSERT_EQ(mDevice->components().size(), before + 1);
        UARVAudioComponent* sound = mDevice->components().back();
        EXPECT_EQ(sound->Owner, pawn);
        EXPECT_EQ(sound->bFollowOwner, c.followed);
        EXPECT_EQ(sound->Location, c.location);
        EXPECT_TRUE(sound->bAutoDestroy);
        EXPECT_TRUE(sound->isPlaying());
    }

    // A sequence without a share of the pose plays nothing.
    node->bRelevant = false;
    const std::size_t before = mDevice->components().size();
    node->CurrentTime = 0.0f;
    node->SetPosition(0.5f, true);
    EXPECT_EQ(mDevice->components().size(), before);

    FString message;
    // The backslash becomes a slash even though the event cannot be loaded, and the changed name
    // stays.
    notify->SoundEventName = L"Test\\Nothing";
    EXPECT_FALSE(notify->PostEditChange(message));
    EXPECT_EQ(notify->SoundEventName, L"Test/Nothing");
    EXPECT_EQ(message, L"Unable to load SoundEventName");

    // Footsteps: two per walk cycle, put on once.
    auto* set = ConstructObject<UAnimSet>();
    auto* walk = ConstructObject<UAnimSequence>();
    walk->SequenceName = FName(L"walk");
    walk->SequenceLength = 2.0f;
    set->Sequences.push_back(walk);
    // The second pass must add nothing, and the set has no "run" to put notifies on. The times are
    // shares of the sequence's length: 0.25 of 2 s is 0.5 s, 0.75 is 1.5 s.
    for (int i = 0; i < 2; ++i)
        AttachSoundNotifies(set, {FName(L"walk"), FName(L"run")}, L"Test/Short", {0.25f, 0.75f});
    ASSERT_EQ(walk->Notifies.size(), 2u);
    EXPECT_FLOAT_EQ(walk->Notifies[0].Time, 0.5f);
    EXPECT_FLOAT_EQ(walk->Notifies[1].Time, 1.5f);
}

TEST_F(SoundTracksTest, TheCategoryTrackSetsTheCategoryVolumeFromItsCurveForwardAndBackward)
{
    auto* track = ConstructObject<UARVInterpTrackSoundCategory>();
    auto* instance = ConstructObject<UARVInterpTrackInstSoundCategory>();
    track->CategoryName = L"music";
    // AddKeyframe takes the key's value from the instance, so the value is set before each call.
    instance->CurrentValue = 1.0f;
    EXPECT_EQ(track->AddKeyframe(0.0f, *instance), 0);
    instance->CurrentValue = 0.0f;
    EXPECT_EQ(track->AddKeyframe(2.0f, *instance), 1);
    // Halfway between 1 at 0 s and 0 at 2 s the curve gives 0.5, on the way back as well.
    for (const float time : {0.0f, 1.0f, 2.0f, 1.0f, 0.0f})
        track->UpdateTrack(time, *instance);
    EXPECT_EQ(Arguments("EventCategory::setVolume"),
              (std::vector<std::string>{"music 1", "music 0.5", "music 0", "music 0.5", "music 1"}));
}

TEST_F(SoundTracksTest, TheSoundTrackStartsTheLastKeyCrossedAndSnapsToKeysAndTheirEnds)
{
    auto* track = ConstructObject<UInterpTrackSound>();
    auto* instance = ConstructObject<UInterpTrackInstSound>();
    auto* actor = ConstructObject<AActor>();
    instance->GroupActor = actor;
    // Keys are kept in order of time, so the returned index is used at once: the 1 s key added
    // next moves this one from 0 to 1.
    track->Sounds[track->AddKeyframe(2.0f)].SoundEventName = L"Test/Tone";
    track->Sounds[track->AddKeyframe(1.0f)].SoundEventName = L"Test/Short";
    track->Sounds[track->AddKeyframe(4.0f)].SoundEventName = L"Test/Nothing";
    EXPECT_EQ(track->GetKeyframeTime(0), 1.0f);
    // Index 9 lies past the three keys: its time reads as 0 and duplicating it gives -1.
    EXPECT_EQ(track->GetKeyframeTime(9), 0.0f);
    EXPECT_EQ(track->DuplicateKeyframe(9, 1.0f), -1);

    // Both 1 s and 2 s crossed: only the later starts.
    track->UpdateTrack(2.5f, *instance, false);
    EXPECT_EQ(Arguments("Event::start"), std::vector<std::string>{"Test/Tone"});
    UARVAudioComponent* sound = instance->PlayAudioComp;
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Owner, actor);

    // Stopped in the editor, then played on: the next key on the same component.
    track->PreviewStopPlayback(*instance);
    EXPECT_FALSE(sound->isPlaying());
    // Emptied in place, so the device goes on recording into the same object and the start of the
    // 2 s key no longer counts.
    mRecorder = {};
    track->UpdateTrack(3.0f, *instance, true); // scrubbing starts nothing
    // Only the 4 s key lies between 2.5 s and 4.5 s.
    track->UpdateTrack(4.5f, *instance, false);
    EXPECT_EQ(instance->PlayAudioComp, sound);
    EXPECT_EQ(sound->SoundEventName, L"Test/Nothing");
    EXPECT_TRUE(Arguments("Event::start").empty()); // it does not resolve

    // Snap: the 1 s key's end (1 + 0.5) is its own; the 2 s key's loop has no end.
    float snap = 0.0f;
    EXPECT_TRUE(track->GetClosestSnapPosition(1.6f, {}, snap));
    EXPECT_FLOAT_EQ(snap, 1.5f);
    // With all three keys ignored there is nothing left to snap to.
    EXPECT_FALSE(track->GetClosestSnapPosition(1.6f, {0, 1, 2}, snap));

    track->TermTrackInst(*instance);
    EXPECT_EQ(instance->PlayAudioComp, nullptr);
    EXPECT_FALSE(sound->isAttached());
}

TEST_F(SoundTracksTest, AKeysEndIsCutAtTheNextKeyUnlessThatKeyIsIgnored)
{
    auto* track = ConstructObject<UInterpTrackSound>();
    mFolder.write("base/Sounds/Long.sndproj", "project Long\nevent Three sound=three.wav\n");
    AudioTest::WriteTone(mFolder.path() / "base/Sounds/three.wav", 3.0);
    mConfig.LoadText(GEngineIni, "[FMODAudio.Projects]\nLong=Long.sndproj\n");
    // The running device has loaded the projects of the earlier ini text; a new one has to read
    // the Long project.
    ARVAudioDevice::DestroyInstance();
    Start();
    track->Sounds = {{1.0f, L"Long/Three"}, {2.0f, L""}};
    float snap = 0.0f;
    // The first key's sound would end at 1 + 3 = 4 s, nearest to 3.9, but the key at 2 s cuts it.
    ASSERT_TRUE(track->GetClosestSnapPosition(3.9f, {}, snap));
    EXPECT_FLOAT_EQ(snap, 2.0f); // the end is cut at 2 s
    ASSERT_TRUE(track->GetClosestSnapPosition(3.9f, {1}, snap));
    EXPECT_FLOAT_EQ(snap, 4.0f);
}
