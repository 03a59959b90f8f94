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
// Events may have parameters that drive their volume or pitch. Each event
// category owns a channel group whose DSP head mixes the category's events;
// DSP units made by System::createDSPByType can be wired between the head
// and the category's events. Of the DSP types, the low-pass, high-pass,
// echo and reverb ones change what is heard, through OpenAL Soft's EFX
// (on the events' direct path and first effect send); every other type,
// and every type where EFX is missing, keeps its parameters and connections
// and passes the sound through unchanged.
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

// DSP unit types by number; 0 is no type. Numbers 1 to MaxDSPType make a
// unit; only those named here change the sound.
inline constexpr int FMOD_DSP_TYPE_UNKNOWN = 0;
inline constexpr int FMOD_DSP_TYPE_MIXER = 1;
inline constexpr int FMOD_DSP_TYPE_LOWPASS = 3;  // 0: cutoff Hz, 1: resonance
inline constexpr int FMOD_DSP_TYPE_ITLOWPASS = 4; // as the low-pass
inline constexpr int FMOD_DSP_TYPE_HIGHPASS = 5; // 0: cutoff Hz, 1: resonance
inline constexpr int FMOD_DSP_TYPE_ECHO = 6;     // 0: delay s, 1: feedback 0-1, 2: dry, 3: wet 0-1
inline constexpr int FMOD_DSP_TYPE_REVERB = 13;  // 0: decay s, 1: wet 0-1
inline constexpr int FMOD_DSP_TYPE_ITECHO = 16;  // as the echo
inline constexpr int FMOD_DSP_TYPE_SFXREVERB = 18; // as the reverb
inline constexpr int FMOD_DSP_TYPE_LOWPASS_SIMPLE = 19; // 0: cutoff Hz
inline constexpr int MaxDSPType = 19;
// Parameters a unit has at most.
inline constexpr int MaxDSPParameters = 16;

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
class EventCategory;
class SoundData;
class DSP;

class System
{
public:
    FMOD_RESULT getDriverCaps(int aDriver, unsigned* aCaps, int* aSpeakerMode);
    FMOD_RESULT setSpeakerMode(int aSpeakerMode);
    FMOD_RESULT setDSPBufferSize(unsigned aBufferLength, int aNumBuffers);
    FMOD_RESULT setAdvancedSettings(const FMOD_ADVANCEDSETTINGS* aSettings);
    // A unit of aType (1 to MaxDSPType), owned by the system until its
    // release or the system's.
    FMOD_RESULT createDSPByType(int aType, DSP** aDSP);

private:
    friend class EventSystem;
    EventSystem* mOwner = nullptr;
    int mSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    float mVirtualVolume = 0.0f;
};

// A unit of the DSP graph. Sound flows from a unit's inputs into it; a
// category's head takes what its inputs give.
class DSP
{
public:
    FMOD_RESULT getType(int* aType);
    FMOD_RESULT getNumParameters(int* aCount);
    FMOD_RESULT setParameter(int aIndex, float aValue);
    FMOD_RESULT getParameter(int aIndex, float* aValue);
    FMOD_RESULT setBypass(bool aBypass);
    FMOD_RESULT getBypass(bool* aBypass);
    FMOD_RESULT setActive(bool aActive);
    FMOD_RESULT getActive(bool* aActive);
    FMOD_RESULT setDefaults(float aFrequency, float aVolume, float aPan, int aPriority);
    // aInput feeds this unit. A unit is never its own input, directly or
    // through others.
    FMOD_RESULT addInput(DSP* aInput);
    FMOD_RESULT getNumInputs(int* aCount);
    FMOD_RESULT getInput(int aIndex, DSP** aInput);
    FMOD_RESULT getNumOutputs(int* aCount);
    // Takes aOther out of this unit's inputs and outputs.
    FMOD_RESULT disconnectFrom(DSP* aOther);
    FMOD_RESULT disconnectAll(bool aInputs, bool aOutputs);
    // Disconnects and deletes the unit; not for a channel group's own units.
    FMOD_RESULT release();

    ~DSP();
    DSP(const DSP&) = delete;
    DSP& operator=(const DSP&) = delete;

private:
    friend class System;
    friend class EventSystem;
    friend class EventCategory;
    DSP() = default;
    // True when aOther feeds this unit, directly or through others.
    bool hasUpstream(const DSP* aOther) const;
    // Hands the parameters to the EFX object.
    void applyEffect();
    EventSystem* mSystem = nullptr;
    int mType = FMOD_DSP_TYPE_UNKNOWN;
    int mParameterCount = 0;
    float mParameters[MaxDSPParameters] = {};
    bool mBypass = false;
    bool mActive = false;
    bool mGroupOwned = false;
    float mDefaults[3] = {};
    int mPriority = 0;
    std::vector<DSP*> mInputs;
    std::vector<DSP*> mOutputs;
    unsigned mEffect = 0; // EFX effect (echo, reverb) or filter (passes), 0 without EFX
    unsigned mSlot = 0;   // EFX effect slot of an effect
};

class ChannelGroup
{
public:
    // The unit that mixes the group's sound; its first input is where the
    // category's events come in until something is wired in between.
    FMOD_RESULT getDSPHead(DSP** aHead);

private:
    friend class EventSystem;
    DSP* mHead = nullptr;
};

class EventParameter
{
public:
    // Volume parameters take 0 to 1, pitch parameters 0.5 to 2; values
    // outside are clamped.
    FMOD_RESULT setValue(float aValue);
    FMOD_RESULT getValue(float* aValue);
    // Releases the event's sustain: a looping event plays to its end.
    FMOD_RESULT keyOff();

private:
    friend class EventSystem;
    friend class Event;
    class Event* mEvent = nullptr;
    SoundParameterDef mDef;
    float mValue = 1.0f;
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
    // A parameter of the event's project line, by name (any case).
    FMOD_RESULT getParameter(const char* aName, EventParameter** aParameter);

    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

private:
    friend class EventSystem;
    friend class EventParameter;
    friend class EventCategory;
    Event() = default;
    // Gain and pitch from the parameters and the category; pause from the
    // event and its category.
    void applyMix();
    void applyPause();
    EventCategory* category() const;
    EventSystem* mSystem = nullptr;
    std::vector<std::unique_ptr<EventParameter>> mParameters;
    bool mKeyedOff = false;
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
    FMOD_RESULT setVolume(float aVolume);
    FMOD_RESULT getVolume(float* aVolume);
    // Paused events keep their place and go on when the category resumes;
    // events started while it is paused wait too.
    FMOD_RESULT setPaused(bool aPaused);
    FMOD_RESULT getPaused(bool* aPaused);
    FMOD_RESULT getChannelGroup(ChannelGroup** aGroup);
    const std::string& getName() const { return mName; }

private:
    friend class EventSystem;
    friend class Event;
    EventSystem* mSystem = nullptr;
    std::string mName;
    float mVolume = 1.0f;
    bool mPaused = false;
    ChannelGroup mGroup;
    // Where the category's events enter the graph: the head's first input
    // at the start.
    DSP* mEvents = nullptr;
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
    // By name, in any case.
    FMOD_RESULT getCategory(const char* aName, EventCategory** aCategory);
    FMOD_RESULT set3DListenerAttributes(int aListener, const FMOD_VECTOR* aPosition, const FMOD_VECTOR* aVelocity,
                                        const FMOD_VECTOR* aForward, const FMOD_VECTOR* aUp);
    FMOD_RESULT update();
    // Stops everything, closes the device and deletes this object.
    FMOD_RESULT release();

    // True once init found a sound device.
    bool isAudible() const { return mDevice != nullptr; }
    // True when DSP units change what is heard (a device with EFX).
    bool hasEffects() const { return mEfx; }

    ~EventSystem();

private:
    friend FMOD_RESULT FMOD_EventSystem_Create(EventSystem** aSystem);
    friend class EventProject;
    friend class EventCategory;
    friend class Event;
    friend class System;
    friend class DSP;
    EventSystem() { mSystem.mOwner = this; }
    DSP* makeDSP(int aType);
    // Puts the effects wired into each category's graph on its events' sources.
    void applyEffects();
    void applyEffects(Event& aEvent);
    std::shared_ptr<SoundData> soundFor(const std::string& aFile, bool aMono);
    // Why a file is not read from the media folder (a link out of it), or empty.
    std::string mediaLinkProblem(const std::string& aFile) const;
    EventCategory* categoryNamed(const std::string& aName);
    // Every playable instance of category aName.
    void forEachInstance(const std::string& aName, void (*aAction)(Event&));

    System mSystem;
    bool mInitialised = false;
    int mMaxChannels = 0;
    std::string mMediaPath;
    void* mDevice = nullptr;  // ALCdevice
    void* mContext = nullptr; // ALCcontext
    std::vector<std::unique_ptr<EventProject>> mProjects;
    std::vector<std::unique_ptr<EventCategory>> mCategories;
    std::vector<std::unique_ptr<DSP>> mDSPs;
    bool mEfx = false;
    bool mGraphChanged = false;
    std::map<std::string, std::vector<std::unique_ptr<Event>>> mInstances; // by full path
    std::map<std::string, std::unique_ptr<Event>> mInfoInstances;          // by full path
    std::map<std::string, std::shared_ptr<SoundData>> mSounds;              // by file and mono flag
};

FMOD_RESULT FMOD_EventSystem_Create(EventSystem** aSystem);

} // namespace FMOD
