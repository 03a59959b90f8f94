#include "AudioTestSupport.h"

#include "platform/audio/FMODEventSystem.h"
#include "platform/audio/SoundProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace FMOD;

namespace
{

void Wait(int aMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(aMilliseconds)); }

const char* const TestProject = "project Test\n"
                                "event Tone sound=tone.wav category=music loop=1\n"
                                "event Short sound=short.wav category=effects 3d=1\n";

class EventSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.write("Test.sndproj", TestProject);
        AudioTest::WriteTone(mFolder.path() / "tone.wav", 2.0);
        AudioTest::WriteTone(mFolder.path() / "short.wav", 0.5);
    }
    void TearDown() override
    {
        SetCallRecorder(nullptr);
        if (mSystem != nullptr)
            mSystem->release();
    }
    // Creates, initialises and loads the test project.
    void Open()
    {
        ASSERT_EQ(FMOD_EventSystem_Create(&mSystem), FMOD_OK);
        ASSERT_EQ(mSystem->init(300, 0x80, nullptr, 0), FMOD_OK);
        mSystem->setMediaPath(mFolder.path().c_str());
        EventProject* project = nullptr;
        ASSERT_EQ(mSystem->load("Test.sndproj", nullptr, &project), FMOD_OK);
    }
    Event* Get(const char* aPath, unsigned aMode = FMOD_EVENT_DEFAULT)
    {
        Event* event = nullptr;
        return mSystem->getEvent(aPath, aMode, &event) == FMOD_OK ? event : nullptr;
    }
    static unsigned State(Event* aEvent)
    {
        unsigned state = 0;
        aEvent->getState(&state);
        return state;
    }

    AudioTest::TempFolder mFolder;
    EventSystem* mSystem = nullptr;
};

} // namespace

TEST(SoundProjectTest, ReadsWhatItWritesAndRefusesBadLinesWithTheirPlace)
{
    SoundProjectDef project;
    std::string error;
    ASSERT_TRUE(ParseSoundProject("# comment\nproject P\nevent A/B sound=a.wav 3d=1\n"
                                  "event C category=ui sound=sub/c.wav loop=1 # tail\n",
                                  "p.sndproj", project, error))
        << error;
    ASSERT_EQ(project.events.size(), 2u);
    EXPECT_EQ(project.events[0].category, "master");
    EXPECT_TRUE(project.events[0].is3D);
    EXPECT_TRUE(project.events[1].loop);
    SoundProjectDef again;
    ASSERT_TRUE(ParseSoundProject(WriteSoundProject(project), "p.sndproj", again, error)) << error;
    EXPECT_EQ(WriteSoundProject(again), WriteSoundProject(project));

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
        {"", "p:0: no project line"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(ParseSoundProject(c.text, "p", project, error));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(project.events.empty());
    }
}

TEST_F(EventSystemTest, EventsAreFoundByPathWithoutRegardToCaseAndInfoInstancesNeverPlay)
{
    AudioTest::UseWaveWriter(mFolder, mFolder.path() / "out.wav");
    Open();
    EXPECT_NE(Get("test/tone"), nullptr);
    EXPECT_EQ(Get("Test/Missing"), nullptr);
    EXPECT_EQ(Get("Other/Tone"), nullptr);
    EXPECT_EQ(Get("Tone"), nullptr);

    Event* info = Get("Test/Short", FMOD_EVENT_INFOONLY);
    ASSERT_NE(info, nullptr);
    FMOD_EVENT_INFO record;
    ASSERT_EQ(info->getInfo(nullptr, nullptr, &record), FMOD_OK);
    EXPECT_EQ(record.lengthms, 500);
    EXPECT_EQ(info->start(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(State(info) & FMOD_EVENT_STATE_PLAYING, 0u);
    // A looping event has no end.
    ASSERT_EQ(Get("Test/Tone", FMOD_EVENT_INFOONLY)->getInfo(nullptr, nullptr, &record), FMOD_OK);
    EXPECT_EQ(record.lengthms, -1);
}

TEST_F(EventSystemTest, TheWaveFileHoldsSoundWhereTheEventPlayedAndSilenceWhereItWasPaused)
{
    const auto wave = mFolder.path() / "out.wav";
    AudioTest::UseWaveWriter(mFolder, wave);
    Open();
    ASSERT_TRUE(mSystem->isAudible());
    Event* tone = Get("Test/Tone");
    ASSERT_NE(tone, nullptr);
    ASSERT_EQ(tone->start(), FMOD_OK);
    Wait(300);
    EXPECT_NE(State(tone) & FMOD_EVENT_STATE_PLAYING, 0u);
    tone->setPaused(true);
    Wait(600);
    EXPECT_NE(State(tone) & FMOD_EVENT_STATE_PAUSED, 0u);
    tone->setPaused(false);
    Wait(300);
    mSystem->release(); // closes the device, which finishes the file
    mSystem = nullptr;

    const std::vector<bool> windows = AudioTest::LoudWindows(wave, 20);
    ASSERT_FALSE(windows.empty());
    int loud = 0;
    for (const bool window : windows)
        loud += window ? 1 : 0;
    // About 600 ms played, 600 ms paused; the margins cover the mixer's period.
    EXPECT_GE(loud, 15);
    EXPECT_GE(AudioTest::LongestInnerSilence(windows), 15);
}

TEST_F(EventSystemTest, PausingTwiceIsPausingOnceAndStopOfACategoryStopsItsEvents)
{
    AudioTest::UseWaveWriter(mFolder, mFolder.path() / "out.wav");
    Open();
    Event* tone = Get("Test/Tone");
    Event* shortOne = Get("Test/Short");
    ASSERT_NE(tone, nullptr);
    ASSERT_NE(shortOne, nullptr);
    tone->start();
    shortOne->start();
    tone->setPaused(true);
    tone->setPaused(true);
    bool paused = false;
    tone->getPaused(&paused);
    EXPECT_TRUE(paused);
    tone->setPaused(false);
    EXPECT_EQ(State(tone) & (FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_PAUSED), FMOD_EVENT_STATE_PLAYING);

    // A second instance while the first plays; the first again once it stopped.
    Event* second = Get("Test/Tone");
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
    EXPECT_NE(State(shortOne) & FMOD_EVENT_STATE_PLAYING, 0u);
    EXPECT_EQ(Get("Test/Tone"), tone);
}

TEST_F(EventSystemTest, WithoutASoundDeviceEventsLoadAndTellTheirLengthButPlayNothing)
{
    AudioTest::UseNoDevice(mFolder);
    Open();
    EXPECT_FALSE(mSystem->isAudible());
    Event* shortOne = Get("Test/Short");
    ASSERT_NE(shortOne, nullptr);
    EXPECT_EQ(shortOne->start(), FMOD_OK);
    EXPECT_EQ(State(shortOne) & FMOD_EVENT_STATE_PLAYING, 0u);
    FMOD_EVENT_INFO record;
    Get("Test/Short", FMOD_EVENT_INFOONLY)->getInfo(nullptr, nullptr, &record);
    EXPECT_EQ(record.lengthms, 500);
}

TEST_F(EventSystemTest, ProjectFilesAreRefusedWhenMissingBrokenOrOutsideTheMediaFolder)
{
    AudioTest::UseNoDevice(mFolder);
    mFolder.write("Broken.sndproj", "project B\nevent X\n");
    Open();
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
        EXPECT_EQ(project, nullptr);
    }
}

TEST_F(EventSystemTest, ARecorderSeesTheCallsAndScriptsTheirResults)
{
    AudioTest::UseNoDevice(mFolder);
    CallRecorder recorder;
    recorder.scripted["EventSystem::init"] = {FMOD_ERR_OUTPUT_SPEAKERMODE};
    SetCallRecorder(&recorder);
    ASSERT_EQ(FMOD_EventSystem_Create(&mSystem), FMOD_OK);
    EXPECT_EQ(mSystem->init(300, 0x80, nullptr, 0), FMOD_ERR_OUTPUT_SPEAKERMODE);
    EXPECT_EQ(mSystem->init(300, 0x80, nullptr, 0), FMOD_OK);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"FMOD_EventSystem_Create", "EventSystem::init", "EventSystem::init"}));
    EXPECT_EQ(recorder.arguments[1], "300 128 0");

    // Unscripted, a speaker mode the output cannot give fails the same way.
    EventSystem* other = nullptr;
    FMOD_EventSystem_Create(&other);
    System* system = nullptr;
    other->getSystemObject(&system);
    system->setSpeakerMode(6);
    EXPECT_EQ(other->init(300, 0x80, nullptr, 0), FMOD_ERR_OUTPUT_SPEAKERMODE);
    other->release();
}
