// The sound-event library as the game calls it: an event system that loads
// sound projects (SoundProject.h), hands out event instances by path and
// plays them on OpenAL Soft, with sound files read by libsndfile.
//
// Ownership: the event system owns its projects, event instances,
// categories and sound buffers; callers hold plain pointers that stay valid
// until EventSystem::release. Sound data is loaded once per file and shared.
// Vectors are the engine's convention (left-handed, X forward, Y right, Z
// up, metres); the conversion to OpenAL's axes is done here, once.
//
// Without a sound device the system is silent: init logs it once, events
// load and report their information but play nothing. The system never
// opens a network listener. Game thread only; OpenAL's mixer runs on its
// own thread, out of sight.
//
// A CallRecorder installed with SetCallRecorder sees every call by name and
// may script the result of the next calls of a name (tests of the callers'
// sequences).
#pragma once

#include "platform/audio/SoundProject.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FMOD
{

enum FMOD_RESULT : int
{
    FMOD_OK = 0,
    FMOD_ERR_INVALID_PARAM = 1,
    FMOD_ERR_UNINITIALIZED = 2,
    FMOD_ERR_FILE_NOTFOUND = 3,
    FMOD_ERR_FILE_BAD = 4,
    FMOD_ERR_EVENT_NOTFOUND = 5,
    FMOD_ERR_EVENT_FAILED = 6,
    FMOD_ERR_INVALID_HANDLE = 7,
    // The output cannot give the speaker mode asked for.
    FMOD_ERR_OUTPUT_SPEAKERMODE = 56,
};

struct FMOD_VECTOR
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Event lookup modes.
inline constexpr unsigned FMOD_EVENT_DEFAULT = 0;  // an instance to play
inline constexpr unsigned FMOD_EVENT_INFOONLY = 4; // information only, never plays

// Event state bits.
inline constexpr unsigned FMOD_EVENT_STATE_READY = 4;
inline constexpr unsigned FMOD_EVENT_STATE_PLAYING = 8;
inline constexpr unsigned FMOD_EVENT_STATE_PAUSED = 16;

// Driver capability bits.
inline constexpr unsigned FMOD_CAPS_HARDWARE_EMULATED = 0x2;

// Speaker modes the stand-in knows.
inline constexpr int FMOD_SPEAKERMODE_MONO = 1;
inline constexpr int FMOD_SPEAKERMODE_STEREO = 2;

// 68 bytes: the size field, eleven reserved words, the volume below which a
// channel goes virtual (byte offset 48), four reserved words.
struct FMOD_ADVANCEDSETTINGS
{
    int cbsize = 0;
    int reserved[11] = {};
    float vol0virtualvol = 0.0f;
    int reserved2[4] = {};
};
static_assert(sizeof(FMOD_ADVANCEDSETTINGS) == 68);

struct FMOD_EVENT_INFO
{
    int lengthms = 0; // -1 for a looping event
    int instancesactive = 0;
};

struct CallRecorder
{
    // "<Class>::<call>" or "<call>" for free functions, in call order.
    std::vector<std::string> calls;
    // The arguments of each call, as text, parallel to calls.
    std::vector<std::string> arguments;
    // Results to give, first in first out, instead of running the call.
    std::map<std::string, std::deque<FMOD_RESULT>> scripted;
};
void SetCallRecorder(CallRecorder* aRecorder);

class EventSystem;
class SoundData;

class System
{
public:
    FMOD_RESULT getDriverCaps(int aDriver, unsigned* aCaps, int* aSpeakerMode);
    FMOD_RESULT setSpeakerMode(int aSpeakerMode);
    FMOD_RESULT setDSPBufferSize(unsigned aBufferLength, int aNumBuffers);
    FMOD_RESULT setAdvancedSettings(const FMOD_ADVANCEDSETTINGS* aSettings);

private:
    friend class EventSystem;
    int mSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    float mVirtualVolume = 0.0f;
};

class Event
{
public:
    FMOD_RESULT start();
    FMOD_RESULT stop(bool aImmediate = false);
    FMOD_RESULT getState(unsigned* aState);
    FMOD_RESULT setPaused(bool aPaused);
    FMOD_RESULT getPaused(bool* aPaused);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* aPosition, const FMOD_VECTOR* aVelocity,
                                const FMOD_VECTOR* aOrientation);
    FMOD_RESULT getInfo(int* aIndex, char** aName, FMOD_EVENT_INFO* aInfo);

    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

private:
    friend class EventSystem;
    Event() = default;
    EventSystem* mSystem = nullptr;
    std::string mPath;
    std::string mCategory;
    std::shared_ptr<SoundData> mSound;
    bool mInfoOnly = false;
    bool mIs3D = false;
    bool mLoop = false;
    bool mPaused = false;
    unsigned mSource = 0; // OpenAL source, 0 until the first start
};

class EventCategory
{
public:
    FMOD_RESULT stopAllEvents();
    const std::string& getName() const { return mName; }

private:
    friend class EventSystem;
    EventSystem* mSystem = nullptr;
    std::string mName;
};

class EventProject
{
public:
    FMOD_RESULT getNumEvents(int* aCount);
    // Unloads the project; instances handed out before stay valid until the
    // event system is released, silent.
    FMOD_RESULT release();

private:
    friend class EventSystem;
    EventSystem* mSystem = nullptr;
    std::string mName;
    std::string mFolder;
    std::vector<SoundEventDef> mEvents;
};

class EventSystem
{
public:
    // aMaxChannels: voices at most; aInitFlags, aEventInitFlags: recorded,
    // the stand-in has no options. FMOD_ERR_OUTPUT_SPEAKERMODE when the
    // speaker mode set on the system object is not mono or stereo.
    FMOD_RESULT init(int aMaxChannels, unsigned aInitFlags, void* aExtraDriverData, unsigned aEventInitFlags);
    FMOD_RESULT getSystemObject(System** aSystem);
    FMOD_RESULT setPluginPath(const char* aPath);
    // Folder that project file names are relative to ("" = the working folder).
    FMOD_RESULT setMediaPath(const char* aPath);
    FMOD_RESULT load(const char* aFileName, void* aLoadInfo, EventProject** aProject);
    // aPath: "<project>/<event name>" of a loaded project.
    FMOD_RESULT getEvent(const char* aPath, unsigned aMode, Event** aEvent);
    FMOD_RESULT getNumCategories(int* aCount);
    FMOD_RESULT getCategoryByIndex(int aIndex, EventCategory** aCategory);
    FMOD_RESULT set3DListenerAttributes(int aListener, const FMOD_VECTOR* aPosition, const FMOD_VECTOR* aVelocity,
                                        const FMOD_VECTOR* aForward, const FMOD_VECTOR* aUp);
    FMOD_RESULT update();
    // Stops everything, closes the device and deletes this object.
    FMOD_RESULT release();

    // True once init found a sound device.
    bool isAudible() const { return mDevice != nullptr; }

    ~EventSystem();

private:
    friend FMOD_RESULT FMOD_EventSystem_Create(EventSystem** aSystem);
    friend class EventProject;
    friend class EventCategory;
    friend class Event;
    EventSystem() = default;
    std::shared_ptr<SoundData> soundFor(const std::string& aFile, bool aMono);
    EventCategory* categoryNamed(const std::string& aName);
    void stopCategory(const std::string& aName);

    System mSystem;
    bool mInitialised = false;
    int mMaxChannels = 0;
    std::string mMediaPath;
    void* mDevice = nullptr;  // ALCdevice
    void* mContext = nullptr; // ALCcontext
    std::vector<std::unique_ptr<EventProject>> mProjects;
    std::vector<std::unique_ptr<EventCategory>> mCategories;
    std::map<std::string, std::vector<std::unique_ptr<Event>>> mInstances; // by full path
    std::map<std::string, std::unique_ptr<Event>> mInfoInstances;          // by full path
    std::map<std::string, std::shared_ptr<SoundData>> mSounds;              // by file and mono flag
};

FMOD_RESULT FMOD_EventSystem_Create(EventSystem** aSystem);

} // namespace FMOD
