/*
 * Checks the sound project parser and the event system, partly through return codes and event
 * states and partly through the sound that ends up in a wave file. A test of the fixture first
 * chooses its output with UseWaveWriter or UseNoDevice, then calls Open, which creates the system
 * and loads a small project from the test's own folder. Tests that listen let time pass with Wait,
 * close the device so that the file is finished, and judge it in windows of 20 ms. The parser test
 * needs neither a device nor a folder.
 */
#include "AudioTestSupport.h"
#include "tests/HostileFile.h"

#include "platform/audio/FMODEventSystem.h"
#include "platform/audio/OpenALConfiguration.h"
#include "platform/audio/SoundProject.h"

#include <gtest/gtest.h>

#include "platform/engine/UnLog.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <cstdlib>
#include <thread>

using namespace FMOD;

namespace
{

// Waits for sound written rather than for time alone, so that the pauses between calls come out at
// about their length in the wave file on a slow machine too.
void Wait(int aMilliseconds) { AudioTest::WaitForSound(aMilliseconds); }

// Tone is alone in the music category while Short and Blip share effects, so a test can stop or
// pause one category and see the other unaffected. Tone loops and has one parameter for volume and
// one for pitch; the other two end by themselves.
const char* const TestProject = "project Test\n"
                                "event Tone sound=tone.wav category=music loop=1 param=Level:volume param=Speed:pitch\n"
                                "event Short sound=short.wav category=effects 3d=1\n"
                                "event Blip sound=blip.wav category=effects\n";

// Owns one event system and the folder it loads from. The output must be chosen before Open,
// because the device that init opens takes what is configured at that moment.
class EventSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lengths of the tones matter to the tests: 0.5 s and 0.2 s are expected back as 500
        // and 200 ms, and the waits are sized to outlast a sound or to fall inside it.
        mFolder.write("Test.sndproj", TestProject);
        AudioTest::WriteTone(mFolder.path() / "tone.wav", 2.0);
        AudioTest::WriteTone(mFolder.path() / "short.wav", 0.5);
        AudioTest::WriteTone(mFolder.path() / "blip.wav", 0.2);
    }
    // Closes the device, which finishes the wave file, and reads it.
    std::vector<bool> Finish(const std::filesystem::path& aWave)
    {
        mSystem->release();
        // Cleared so that TearDown does not release the system a second time.
        mSystem = nullptr;
        return AudioTest::LoudWindows(aWave, 20);
    }
    EventCategory* Category(const char* aName)
    {
        // Stays null when the name is unknown, which is how a test sees a failed lookup.
        EventCategory* category = nullptr;
        mSystem->getCategory(aName, &category);
        return category;
    }
    void TearDown() override
    {
        // A recorder is a local of the test body and is gone by now, so it is detached before
        // release makes another call.
        SetCallRecorder(nullptr);
        if (mSystem != nullptr)
            mSystem->release();
    }
    // Creates, initialises and loads the test project.
    void Open()
    {
        // The ASSERT macros return from the function they stand in, which is why Open returns
        // nothing and hands the system over in mSystem.
        ASSERT_EQ(FMOD_EventSystem_Create(&mSystem), FMOD_OK);
        ASSERT_EQ(mSystem->init(300, 0x80, nullptr, 0), FMOD_OK);
        // Set before load, which looks for the project's relative name in this folder.
        mSystem->setMediaPath(mFolder.path().c_str());
        EventProject* project = nullptr;
        ASSERT_EQ(mSystem->load("Test.sndproj", nullptr, &project), FMOD_OK);
    }
    Event* Get(const char* aPath, unsigned aMode = FMOD_EVENT_DEFAULT)
    {
        Event* event = nullptr;
        // Any failure becomes null, so tests can compare the result directly. With
        // FMOD_EVENT_INFOONLY the instance tells about the event but cannot be started.
        return mSystem->getEvent(aPath, aMode, &event) == FMOD_OK ? event : nullptr;
    }
    static unsigned State(Event* aEvent)
    {
        unsigned state = 0;
        aEvent->getState(&state);
        return state;
    }

    // As a member the folder outlives TearDown, so the sound files are still there until the
    // system is released.
    AudioTest::TempFolder mFolder;
    EventSystem* mSystem = nullptr;
};

} // namespace

// Covers three things in turn: a project survives being written and read again, a line close to
// the length limit does too, and each kind of bad line is refused with its file name and line
// number.
TEST(SoundProjectTest, ReadsWhatItWritesAndRefusesBadLinesWithTheirPlace)
{
    SoundProjectDef project;
    std::string error;
    // The first event leaves its category out and must get "master"; the second sets every option
    // and ends in a comment, which must not become part of the last parameter.
    ASSERT_TRUE(ParseSoundProject("# comment\nproject P\nevent A/B sound=a.wav 3d=1\n"
                                  "event C category=ui sound=sub/c.wav loop=1 param=Rpm:pitch param=Gain:volume # tail\n",
                                  "p.sndproj", project, error))
        << error;
    ASSERT_EQ(project.events.size(), 2u);
    EXPECT_EQ(project.events[0].category, "master");
    EXPECT_TRUE(project.events[0].is3D);
    EXPECT_TRUE(project.events[1].loop);
    ASSERT_EQ(project.events[1].parameters.size(), 2u);
    EXPECT_EQ(project.events[1].parameters[0].name, "Rpm");
    EXPECT_EQ(project.events[1].parameters[0].drives, ESoundParameterDrive::Pitch);
    SoundProjectDef again;
    ASSERT_TRUE(ParseSoundProject(WriteSoundProject(project), "p.sndproj", again, error)) << error;
    // Comparing the two written texts covers every field the writer puts out, without a comparison
    // for the structures.
    EXPECT_EQ(WriteSoundProject(again), WriteSoundProject(project));

    // A line at the reader's bound, its defaults left out, once came back
    // longer than the bound with them written and would not read again.
    std::string longName = "n";
    // Each turn adds 200 characters, and the loop ends with the name shorter than the limit less
    // 20. The "event " before it and the " sound=a.wav" after it take 18, so the whole line stays
    // just under the limit.
    while (longName.size() + 200 < MaxProjectLineBytes - 20)
        longName += "/" + std::string(199, 'n');
    const std::string longLine = "event " + longName + " sound=a.wav";
    ASSERT_LE(longLine.size(), MaxProjectLineBytes);
    ASSERT_TRUE(ParseSoundProject("project P\n" + longLine + "\n", "p.sndproj", project, error)) << error;
    EXPECT_TRUE(ParseSoundProject(WriteSoundProject(project), "p.sndproj", again, error)) << error;
    // The text must come back exactly as it went in, which also shows that the writer leaves out
    // options that have their default value.
    EXPECT_EQ(WriteSoundProject(again), "project P\n" + longLine + "\n");

    // The number in a message is the line at fault, counted from 1; a text without any project
    // line has no such line and reports 0. For an event named twice it is the second one's line.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"event A sound=a.wav\n", "p:1: event before the project line"},
        {"project P\nevent A\n", "p:2: event \"A\" has no sound"},
        {"project P\nevent A sound=../a.wav\n", "p:2: bad sound \"../a.wav\""},
        {"project P\nevent A sound=/etc/a.wav\n", "p:2: bad sound \"/etc/a.wav\""},
        {"project P\nevent A sound=a.wav 3d=yes\n", "p:2: bad 3d \"yes\""},
        {"project P\nevent A sound=a.wav\nevent A sound=b.wav\n", "p:3: event \"A\" named twice"},
        {"project a/b\n", "p:1: project needs one name without separators"},
        {"project P\nsound x\n", "p:2: unknown keyword \"sound\""},
        {"project P\nevent A sound=a.wav param=Rpm\n", "p:2: bad param \"Rpm\" (expected <name>:volume or <name>:pitch)"},
        {"project P\nevent A sound=a.wav param=Rpm:speed\n", "p:2: bad param \"Rpm:speed\" (expected <name>:volume or <name>:pitch)"},
        {"project P\nevent A sound=a.wav param=R:pitch param=R:volume\n", "p:2: param \"R\" named twice"},
        {"", "p:0: no project line"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(ParseSoundProject(c.text, "p", project, error));
        EXPECT_EQ(error, c.message);
        // The project still holds the long event when the first case runs, and the repeated name
        // fails after one good event: a failed parse must leave neither behind.
        EXPECT_TRUE(project.events.empty());
    }
}

TEST_F(EventSystemTest, EventsAreFoundByPathWithoutRegardToCaseAndInfoInstancesNeverPlay)
{
    AudioTest::UseWaveWriter();
    Open();
    // The path is the project's name and the event's, in any case; a wrong project or a bare event
    // name finds nothing.
    EXPECT_NE(Get("test/tone"), nullptr);
    EXPECT_EQ(Get("Test/Missing"), nullptr);
    EXPECT_EQ(Get("Other/Tone"), nullptr);
    EXPECT_EQ(Get("Tone"), nullptr);

    Event* info = Get("Test/Short", FMOD_EVENT_INFOONLY);
    ASSERT_NE(info, nullptr);
    FMOD_EVENT_INFO record;
    ASSERT_EQ(info->getInfo(nullptr, nullptr, &record), FMOD_OK);
    // The 0.5 s tone, told without having been played.
    EXPECT_EQ(record.lengthms, 500);
    EXPECT_EQ(info->start(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(State(info) & FMOD_EVENT_STATE_PLAYING, 0u);
    // A looping event has no end.
    ASSERT_EQ(Get("Test/Tone", FMOD_EVENT_INFOONLY)->getInfo(nullptr, nullptr, &record), FMOD_OK);
    EXPECT_EQ(record.lengthms, -1);
}

TEST_F(EventSystemTest, TheWaveFileHoldsSoundWhereTheEventPlayedAndSilenceWhereItWasPaused)
{
    const auto wave = AudioTest::UseWaveWriter();
    Open();
    ASSERT_TRUE(mSystem->isAudible());
    Event* tone = Get("Test/Tone");
    ASSERT_NE(tone, nullptr);
    ASSERT_EQ(tone->start(), FMOD_OK);
    Wait(300);
    EXPECT_NE(State(tone) & FMOD_EVENT_STATE_PLAYING, 0u);
    // The pause lies between two stretches of sound because LongestInnerSilence ignores silence at
    // either end of the file.
    tone->setPaused(true);
    Wait(600);
    EXPECT_NE(State(tone) & FMOD_EVENT_STATE_PAUSED, 0u);
    tone->setPaused(false);
    Wait(300);
    mSystem->release(); // closes the device, which finishes the file
    mSystem = nullptr;

    // Read only after the release above, when the file is complete.
    const std::vector<bool> windows = AudioTest::LoudWindows(wave, 20);
    ASSERT_FALSE(windows.empty());
    int loud = 0;
    for (const bool window : windows)
        loud += window ? 1 : 0;
    // About 600 ms played, 600 ms paused; the margins cover the mixer's period.
    EXPECT_GE(loud, 15);
    // 600 ms of pause are 30 windows of 20 ms; half of them are enough.
    EXPECT_GE(AudioTest::LongestInnerSilence(windows), 15);
}

TEST_F(EventSystemTest, PausingTwiceIsPausingOnceAndStopOfACategoryStopsItsEvents)
{
    AudioTest::UseWaveWriter();
    Open();
    Event* tone = Get("Test/Tone");
    Event* shortOne = Get("Test/Short");
    ASSERT_NE(tone, nullptr);
    ASSERT_NE(shortOne, nullptr);
    tone->start();
    shortOne->start();
    tone->setPaused(true);
    // Pausing is a flag and not a count: the single setPaused(false) below must undo both calls.
    tone->setPaused(true);
    bool paused = false;
    tone->getPaused(&paused);
    EXPECT_TRUE(paused);
    tone->setPaused(false);
    EXPECT_EQ(State(tone) & (FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_PAUSED), FMOD_EVENT_STATE_PLAYING);

    // A second instance while the first plays; the first again once it stopped.
    Event* second = Get("Test/Tone");
    // An instance that is playing is not handed out again, so the same path gives another one.
    EXPECT_NE(second, tone);

    int count = 0;
    mSystem->getNumCategories(&count);
    for (int i = 0; i < count; ++i)
    {
        EventCategory* category = nullptr;
        mSystem->getCategoryByIndex(i, &category);
        if (category->getName() == "music")
            category->stopAllEvents();
    }
    EXPECT_EQ(State(tone) & FMOD_EVENT_STATE_PLAYING, 0u);
    // Short is in the effects category and must play on. It lasts only 500 ms, so the test does
    // not wait anywhere before this check.
    EXPECT_NE(State(shortOne) & FMOD_EVENT_STATE_PLAYING, 0u);
    // Once stopped, the first instance is free and is given out again.
    EXPECT_EQ(Get("Test/Tone"), tone);
}

TEST_F(EventSystemTest, WithoutASoundDeviceEventsLoadAndTellTheirLengthButPlayNothing)
{
    AudioTest::UseNoDevice();
    Open();
    EXPECT_FALSE(mSystem->isAudible());
    Event* shortOne = Get("Test/Short");
    ASSERT_NE(shortOne, nullptr);
    // Starting succeeds without a device, so callers need no special case; only the state tells
    // that nothing plays.
    EXPECT_EQ(shortOne->start(), FMOD_OK);
    EXPECT_EQ(State(shortOne) & FMOD_EVENT_STATE_PLAYING, 0u);
    FMOD_EVENT_INFO record;
    Get("Test/Short", FMOD_EVENT_INFOONLY)->getInfo(nullptr, nullptr, &record);
    // The length comes from the sound file and so does not depend on an output.
    EXPECT_EQ(record.lengthms, 500);
}

TEST_F(EventSystemTest, AFifoOrADeviceInPlaceOfASoundOrTheMusicIsRefusedWithoutBlocking)
{
    // Regression: sound files were opened blocking, so a FIFO in place of the music hung the sound device.
    AudioTest::UseNoDevice();
    for (const ArvTest::EHostileFile kind : ArvTest::HostileFiles)
    {
        SCOPED_TRACE(ArvTest::Describe(kind));
        ASSERT_TRUE(ArvTest::MakeHostileFile(mFolder.path() / "tone.wav", kind)); // the music's loop
        ASSERT_TRUE(ArvTest::MakeHostileFile(mFolder.path() / "short.wav", kind));
        // A new system for each kind of file, opened once the files are in place, so that nothing
        // loaded in the previous turn can answer for this one.
        Open();
        // Tone tells -1 because it loops, whatever its file is; Short tells 0 because its file was
        // refused; Blip keeps its 200 ms, which shows that a refusal concerns only its own sound.
        for (const auto& [path, length] : {std::pair{"Test/Tone", -1}, std::pair{"Test/Short", 0}, std::pair{"Test/Blip", 200}})
        {
            FMOD_EVENT_INFO record;
            Event* event = Get(path, FMOD_EVENT_INFOONLY);
            ASSERT_NE(event, nullptr) << path;
            event->getInfo(nullptr, nullptr, &record);
            EXPECT_EQ(record.lengthms, length) << path << " (a loop tells -1)";
        }
        EXPECT_EQ(Get("Test/Tone")->start(), FMOD_OK) << "a refused sound plays silence";
        mSystem->release();
        mSystem = nullptr;
    }
}

TEST_F(EventSystemTest, ProjectFilesAreRefusedWhenMissingBrokenOrOutsideTheMediaFolder)
{
    AudioTest::UseNoDevice();
    mFolder.write("Broken.sndproj", "project B\nevent X\n");
    Open();
    // A name inside the folder with no file behind it is told apart from a path that leads out of
    // the folder, which counts as a bad file. Broken.sndproj exists but has an event without a
    // sound.
    const struct
    {
        const char* name;
        FMOD_RESULT result;
    } cases[] = {
        {"Missing.sndproj", FMOD_ERR_FILE_NOTFOUND},
        {"Broken.sndproj", FMOD_ERR_FILE_BAD},
        {"../Test.sndproj", FMOD_ERR_FILE_BAD},
        {"/etc/passwd", FMOD_ERR_FILE_BAD},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EventProject* project = nullptr;
        EXPECT_EQ(mSystem->load(c.name, nullptr, &project), c.result);
        // A refused load must not hand out a project.
        EXPECT_EQ(project, nullptr);
    }
}

TEST_F(EventSystemTest, ARecorderSeesTheCallsAndScriptsTheirResults)
{
    AudioTest::UseNoDevice();
    CallRecorder recorder;
    // The scripted result serves one call: the first init fails with it and the second, with the
    // same arguments, succeeds.
    recorder.scripted["EventSystem::init"] = {FMOD_ERR_OUTPUT_SPEAKERMODE};
    SetCallRecorder(&recorder);
    ASSERT_EQ(FMOD_EventSystem_Create(&mSystem), FMOD_OK);
    EXPECT_EQ(mSystem->init(300, 0x80, nullptr, 0), FMOD_ERR_OUTPUT_SPEAKERMODE);
    EXPECT_EQ(mSystem->init(300, 0x80, nullptr, 0), FMOD_OK);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"FMOD_EventSystem_Create", "EventSystem::init", "EventSystem::init"}));
    // Arguments are kept in step with the calls, so index 1 is the first init; 0x80 is recorded in
    // decimal as 128.
    EXPECT_EQ(recorder.arguments[1], "300 128 0");

    // Unscripted, a speaker mode the output cannot give fails the same way.
    EventSystem* other = nullptr;
    // The recorder is still attached and would note these calls too, so its list is compared
    // before this point.
    FMOD_EventSystem_Create(&other);
    System* system = nullptr;
    other->getSystemObject(&system);
    system->setSpeakerMode(6);
    EXPECT_EQ(other->init(300, 0x80, nullptr, 0), FMOD_ERR_OUTPUT_SPEAKERMODE);
    // TearDown releases only mSystem, so this second system is released here.
    other->release();
}

TEST_F(EventSystemTest, ParametersAndTheCategoryDriveTheVolumeAndAKeyOffEndsALoop)
{
    const auto wave = AudioTest::UseWaveWriter();
    Open();
    Event* tone = Get("Test/Tone");
    ASSERT_NE(tone, nullptr);
    EventParameter* level = nullptr;
    EventParameter* speed = nullptr;
    ASSERT_EQ(tone->getParameter("level", &level), FMOD_OK);
    ASSERT_EQ(tone->getParameter("Speed", &speed), FMOD_OK);
    // The failed lookup is given the pointer to a parameter that is used again below, so it must
    // leave it as it was.
    EXPECT_NE(tone->getParameter("Missing", &level), FMOD_OK);
    float value = 0.0f;
    // 9 is above the parameter's range, and reading it back gives the upper end.
    speed->setValue(9.0f);
    speed->getValue(&value);
    EXPECT_FLOAT_EQ(value, 2.0f); // clamped

    // 300 ms heard, 500 ms at level 0, 300 ms heard, 500 ms with the
    // category at volume 0, then a key-off lets the 2 s loop run out.
    tone->start();
    Wait(300);
    level->setValue(0.0f);
    Wait(500);
    level->setValue(1.0f);
    Wait(300);
    Category("music")->setVolume(0.0f);
    Wait(500);
    Category("music")->setVolume(1.0f);
    // The key-off lets the current pass of the 2 s tone finish and starts no other. The wait of
    // 2200 ms is longer than a whole pass, so the event has ended wherever in the loop it was.
    level->keyOff();
    Wait(2200);
    unsigned state = 0;
    tone->getState(&state);
    EXPECT_EQ(state & FMOD_EVENT_STATE_PLAYING, 0u);
    const std::vector<bool> windows = Finish(wave);
    // A silence is noted only when sound follows it, so the one after the event's end is left out.
    // Silence before the start is noted, which is why the last two entries are checked and not the
    // first two.
    std::vector<int> silences;
    int run = 0;
    for (const bool loud : windows)
    {
        if (!loud)
            ++run;
        else if (run > 0)
            silences.push_back(run), run = 0;
    }
    // Two silences of about 500 ms inside the sound (25 windows of 20 ms).
    ASSERT_GE(silences.size(), 2u);
    // 500 ms are 25 windows; 20 leaves room for the edges.
    EXPECT_GE(silences[silences.size() - 1], 20);
    EXPECT_GE(silences[silences.size() - 2], 20);
}

TEST_F(EventSystemTest, APausedCategoryHoldsItsEventsAndThoseStartedInIt)
{
    AudioTest::UseWaveWriter();
    Open();
    Event* shortOne = Get("Test/Short");
    shortOne->start();
    // Short is already playing when the category is paused and Blip starts afterwards; both must
    // be held. The category is named in different case here and below.
    Category("Effects")->setPaused(true);
    Event* blip = Get("Test/Blip");
    blip->start();
    // A paused event counts as playing as well, so both bits are expected.
    for (Event* event : {shortOne, blip})
        EXPECT_EQ(State(event) & (FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_PAUSED),
                  FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_PAUSED);
    Wait(600); // longer than both: paused, they have not ended
    Category("effects")->setPaused(false);
    // Blip lasts 200 ms and would have ended during the wait if it had run, so playing now means
    // that it was held at its start.
    EXPECT_EQ(State(blip) & (FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_PAUSED), FMOD_EVENT_STATE_PLAYING);
    EXPECT_EQ(Category("nothing"), nullptr);
}

TEST_F(EventSystemTest, DSPUnitsWireBetweenACategoryHeadAndItsEventsWithoutCycles)
{
    AudioTest::UseNoDevice();
    Open();
    System* system = nullptr;
    mSystem->getSystemObject(&system);
    DSP* lowPass = nullptr;
    DSP* reverb = nullptr;
    DSP* unknown = nullptr;
    ASSERT_EQ(system->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &lowPass), FMOD_OK);
    ASSERT_EQ(system->createDSPByType(FMOD_DSP_TYPE_REVERB, &reverb), FMOD_OK);
    // 0 and MaxDSPType + 1 lie just outside the valid types on either side.
    EXPECT_EQ(system->createDSPByType(0, &unknown), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system->createDSPByType(MaxDSPType + 1, &unknown), FMOD_ERR_INVALID_PARAM);
    int count = 0;
    lowPass->getNumParameters(&count);
    EXPECT_EQ(count, 2);
    // With two parameters the valid indexes are 0 and 1.
    EXPECT_EQ(lowPass->setParameter(2, 1.0f), FMOD_ERR_INVALID_PARAM);

    ChannelGroup* group = nullptr;
    ASSERT_EQ(Category("music")->getChannelGroup(&group), FMOD_OK);
    DSP* head = nullptr;
    group->getDSPHead(&head);
    DSP* events = nullptr;
    // A category starts with its events unit feeding the head directly.
    ASSERT_EQ(head->getInput(0, &events), FMOD_OK);
    // The direct link goes first, so that the sound then has a single way: events, reverb, low
    // pass, head.
    EXPECT_EQ(head->disconnectFrom(events), FMOD_OK);
    EXPECT_EQ(head->addInput(lowPass), FMOD_OK);
    EXPECT_EQ(lowPass->addInput(reverb), FMOD_OK);
    EXPECT_EQ(reverb->addInput(events), FMOD_OK);
    // A unit never feeds itself.
    EXPECT_EQ(events->addInput(head), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(reverb->addInput(reverb), FMOD_ERR_INVALID_PARAM);
    events->getNumOutputs(&count);
    // Only the link to the reverb is left: the one to the head was cut, and the refused
    // connections added none.
    EXPECT_EQ(count, 1);

    // The head belongs to its channel group and cannot be released by a caller, unlike the units
    // made with createDSPByType.
    EXPECT_EQ(head->release(), FMOD_ERR_INVALID_HANDLE);
    // Releasing a unit in the middle cuts its links on both sides and does not join its
    // neighbours: the low pass is left without input and the events unit without output.
    EXPECT_EQ(reverb->release(), FMOD_OK);
    lowPass->getNumInputs(&count);
    EXPECT_EQ(count, 0);
    events->getNumOutputs(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(EventSystemTest, AReverbWiredIntoACategoryIsHeardAfterItsEventEnds)
{
    const auto wave = AudioTest::UseWaveWriter();
    Open();
    // Without effects the reverb would add no tail and the check at the end would mean nothing.
    ASSERT_TRUE(mSystem->hasEffects());
    System* system = nullptr;
    mSystem->getSystemObject(&system);
    DSP* reverb = nullptr;
    system->createDSPByType(FMOD_DSP_TYPE_REVERB, &reverb);
    reverb->setParameter(0, 3.0f);
    reverb->setActive(true);
    ChannelGroup* group = nullptr;
    Category("effects")->getChannelGroup(&group);
    DSP* head = nullptr;
    DSP* events = nullptr;
    group->getDSPHead(&head);
    head->getInput(0, &events);
    // With the direct link cut, the tone reaches the head only through the reverb.
    head->disconnectFrom(events);
    head->addInput(reverb);
    reverb->addInput(events);
    mSystem->update();

    // 200 ms of tone, then the reverb's tail: sound well past the tone.
    Get("Test/Blip")->start();
    // Leaves about 800 ms after the tone for the tail to be written before Finish closes the
    // device.
    Wait(1000);
    const std::vector<bool> windows = Finish(wave);
    int last = -1;
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i])
            last = static_cast<int>(i);
    // If nothing was heard, first runs to the number of windows while last stays -1, and the
    // difference is negative and fails the check.
    int first = 0;
    while (first < static_cast<int>(windows.size()) && !windows[static_cast<std::size_t>(first)])
        ++first;
    // The tone alone covers about 10 windows, so 20 cannot be reached without the tail.
    EXPECT_GE(last - first, 20); // 400 ms and more of sound from 200 ms of tone
}

// A configuration chosen after OpenAL Soft had read its own was taken in silence and never used.
TEST_F(EventSystemTest, TheProcessKeepsTheOpenALConfigurationItChoseFirst)
{
    AudioTest::UseWaveWriter();
    Open();
    const std::string chosen = GetProcessConfiguration();
    ASSERT_FALSE(chosen.empty());
    // Naming the same file again is accepted, which lets every test call UseWaveWriter; another
    // file is refused and changes neither the stored path nor the environment variable.
    EXPECT_TRUE(SetProcessConfiguration(chosen));
    EXPECT_FALSE(SetProcessConfiguration((mFolder.path() / "other.conf").string()));
    EXPECT_EQ(GetProcessConfiguration(), chosen);
    EXPECT_EQ(std::string(std::getenv("ALSOFT_CONF")), chosen);
}

TEST_F(EventSystemTest, ALinkOutOfTheMediaFolderIsRefusedAndNamedForProjectsAndSounds)
{
    // Regression: sound projects and sound data were read through any link,
    // where every object path refuses a link out of the content folder.
    AudioTest::UseNoDevice();
    // A second folder with a valid project and a valid tone, so that only their place can be the
    // reason for a refusal.
    AudioTest::TempFolder outside;
    outside.write("Secret.sndproj", "project Secret\nevent Tone sound=tone.wav\n");
    AudioTest::WriteTone(outside.path() / "tone.wav", 0.5);
    // A link cannot be created over an existing file, so the tone from SetUp makes way first.
    std::filesystem::remove(mFolder.path() / "short.wav");
    std::filesystem::create_symlink(outside.path() / "tone.wav", mFolder.path() / "short.wav");
    std::filesystem::create_symlink(outside.path() / "Secret.sndproj", mFolder.path() / "Linked.sndproj");
    // A link whose target stays in the folder, to show that links as such are accepted.
    std::filesystem::create_symlink("Test.sndproj", mFolder.path() / "Inside.sndproj");
    const std::filesystem::path log = mFolder.path() / "links.log";
    // Opened before the system, so that a refusal is logged whether the sound is looked at on
    // loading or later.
    appOpenLog(log.string());
    Open();
    const struct
    {
        const char* name;
        FMOD_RESULT result;
    } cases[] = {
        {"Linked.sndproj", FMOD_ERR_FILE_BAD},
        {"Inside.sndproj", FMOD_OK},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EventProject* project = nullptr;
        EXPECT_EQ(mSystem->load(c.name, nullptr, &project), c.result);
    }
    FMOD_EVENT_INFO record;
    Event* event = Get("Test/Short", FMOD_EVENT_INFOONLY);
    // The event itself is still found; only its sound is missing.
    ASSERT_NE(event, nullptr);
    event->getInfo(nullptr, nullptr, &record);
    EXPECT_EQ(record.lengthms, 0) << "the linked sound is not read";
    // Closed before it is read, so that the file holds everything that was logged.
    appCloseLog();
    std::ifstream file(log);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Sound project \"Linked.sndproj\" refused: 'Linked.sndproj' is a link out of the content folder"),
              std::string::npos) << text;
    EXPECT_NE(text.find("short.wav refused: 'short.wav' is a link out of the content folder"), std::string::npos) << text;
}
