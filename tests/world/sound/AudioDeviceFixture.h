// The sound tests' fixture: a content folder of their own with a test
// project (a 2 s loop with a volume parameter, a 0.5 s 3D effect), the
// engine ini naming it, a silent engine object, the call recorder and an
// empty current world.
#pragma once

#include "AudioTestSupport.h"

#include "platform/audio/FMODEventSystem.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnWorld.h"
#include "world/sound/ARVAudioDevice.h"

#include <gtest/gtest.h>

// An engine that can be constructed and whose Tick does nothing, so time passes only where a test
// moves it on.
struct SilentEngine final : UEngine
{
    void Tick(float) override {}
};

// Points the engine's globals at members of the fixture for one test and puts the old config and
// engine back afterwards. A test picks its moment to start the device, so it can change the files
// or the ini text first.
class AudioDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.write("base/Sounds/Test.sndproj", "project Test\n"
                                                  "event Tone sound=tone.wav category=music loop=1 param=Level:volume\n"
                                                  "event Short sound=short.wav category=effects 3d=1\n");
        mFolder.write("base/Sounds/Empty.sndproj", "project Empty\n");
        mFolder.write("base/Sounds/Broken.sndproj", "project Broken\nevent X\n");
        AudioTest::WriteTone(mFolder.path() / "base/Sounds/tone.wav", 2.0);
        AudioTest::WriteTone(mFolder.path() / "base/Sounds/short.wav", 0.5);
        appInitPaths((mFolder.path() / "base").string(), (mFolder.path() / "user").string());
        mOldConfig = GConfig;
        GConfig = &mConfig;
        GEngineIni = L"TestEngine.ini";
        // Besides the usable Test project, the names cover one without events, one whose event
        // names no sound, and one for which no file is written.
        mConfig.LoadText(GEngineIni, "[FMODAudio.Projects]\nTest=Test.sndproj\nEmpty=Empty.sndproj\n"
                                     "Broken=Broken.sndproj\nMissing=Missing.sndproj\n");
        mOldEngine = GEngine;
        GEngine = &mEngine;
        mWorld = ConstructObject<UWorld>();
        // Rooted, so that garbage collection leaves the world alone while only the fixture refers
        // to it.
        mWorld->AddToRoot();
        GWorld = mWorld;
    }
    void TearDown() override
    {
        GWorld = nullptr;
        // The device goes while the config and the engine it was started with are still in place.
        ARVAudioDevice::DestroyInstance();
        // The recorder is a member of the fixture, so FMOD must let go of it before the fixture is
        // destroyed.
        FMOD::SetCallRecorder(nullptr);
        GEngine = mOldEngine;
        GConfig = mOldConfig;
    }
    ARVAudioDevice& Start()
    {
        // There is one device: a second call without DestroyInstance in between gets the same one
        // and loads its projects again.
        ARVAudioDevice* device = ARVAudioDevice::GetInstance();
        device->loadProjects();
        return *device;
    }
    int Count(const std::string& aCall, const std::string& aArguments = {}) const
    {
        // The recorder's two lists run in parallel, one entry in each per call. Empty aArguments
        // count every call of that name.
        int count = 0;
        for (std::size_t i = 0; i < mRecorder.calls.size(); ++i)
            count += mRecorder.calls[i] == aCall && (aArguments.empty() || mRecorder.arguments[i] == aArguments) ? 1 : 0;
        return count;
    }
    // The arguments of every call of aCall, in order.
    std::vector<std::string> Arguments(const std::string& aCall) const
    {
        std::vector<std::string> found;
        for (std::size_t i = 0; i < mRecorder.calls.size(); ++i)
            if (mRecorder.calls[i] == aCall)
                found.push_back(mRecorder.arguments[i]);
        return found;
    }
    // The device on OpenAL Soft's wave writer, its calls recorded from here.
    ARVAudioDevice& StartRecordedOnWaveWriter()
    {
        // The output is chosen before Start first asks for the device.
        AudioTest::UseWaveWriter();
        ARVAudioDevice& device = Start();
        FMOD::SetCallRecorder(&mRecorder);
        return device;
    }
    std::string LastArguments(const std::string& aCall) const
    {
        // The test comes before the decrement, so the index runs from the last call down to 0 and
        // an empty list is never entered. A call that was not made gives an empty string.
        for (std::size_t i = mRecorder.calls.size(); i-- > 0;)
            if (mRecorder.calls[i] == aCall)
                return mRecorder.arguments[i];
        return {};
    }

    AudioTest::TempFolder mFolder;
    FConfigCacheIni mConfig;
    FConfigCacheIni* mOldConfig = nullptr;
    SilentEngine mEngine;
    UEngine* mOldEngine = nullptr;
    FMOD::CallRecorder mRecorder;
    UWorld* mWorld = nullptr;
};

