#include "platform/audio/FMODEventSystem.h"

#include "platform/engine/UnConfig.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnLog.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace FMOD
{

// One sound file's samples, as an OpenAL buffer when a device is open.
class SoundData
{
public:
    ~SoundData()
    {
        if (buffer != 0)
            alDeleteBuffers(1, &buffer);
    }
    ALuint buffer = 0;
    int lengthms = 0;
};

namespace
{

CallRecorder* GRecorder = nullptr;

// Longest sound file read: three minutes at 48 kHz. Sound files are short
// effects and music loops; a longer one is refused rather than read whole.
constexpr sf_count_t MaxSoundFrames = 3 * 60 * 48000;

template <class ArgumentsFn>
std::optional<FMOD_RESULT> Record(const char* aName, ArgumentsFn&& aArguments)
{
    if (GRecorder == nullptr)
        return std::nullopt;
    GRecorder->calls.emplace_back(aName);
    GRecorder->arguments.push_back(aArguments());
    auto scripted = GRecorder->scripted.find(aName);
    if (scripted == GRecorder->scripted.end() || scripted->second.empty())
        return std::nullopt;
    const FMOD_RESULT result = scripted->second.front();
    scripted->second.pop_front();
    return result;
}

std::string NoArguments() { return {}; }

std::string Text(const FMOD_VECTOR* aVector)
{
    if (aVector == nullptr)
        return "-";
    char text[96];
    std::snprintf(text, sizeof text, "(%g %g %g)", aVector->x, aVector->y, aVector->z);
    return text;
}

std::string Text(float aValue)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(aValue));
    return text;
}

std::string Lower(std::string aText)
{
    std::transform(aText.begin(), aText.end(), aText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return aText;
}

// Engine axes (X forward, Y right, Z up, left-handed) to OpenAL's (X right,
// Y up, -Z forward, right-handed).
void ToOpenAL(const FMOD_VECTOR& aVector, ALfloat* aOut)
{
    aOut[0] = aVector.y;
    aOut[1] = aVector.z;
    aOut[2] = -aVector.x;
}

std::string FolderOf(const std::string& aPath)
{
    const std::size_t slash = aPath.rfind('/');
    return slash == std::string::npos ? std::string() : aPath.substr(0, slash + 1);
}

} // namespace

#define FMOD_RECORD(name, arguments)                                                                             \
    if (const std::optional<FMOD_RESULT> scripted = Record(name, [&] { return arguments; }))                   \
    return *scripted

void SetCallRecorder(CallRecorder* aRecorder) { GRecorder = aRecorder; }

FMOD_RESULT FMOD_EventSystem_Create(EventSystem** aSystem)
{
    FMOD_RECORD("FMOD_EventSystem_Create", NoArguments());
    if (aSystem == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aSystem = new EventSystem();
    return FMOD_OK;
}

// --- System

FMOD_RESULT System::getDriverCaps(int aDriver, unsigned* aCaps, int* aSpeakerMode)
{
    FMOD_RECORD("System::getDriverCaps", std::to_string(aDriver));
    if (aDriver != 0)
        return FMOD_ERR_INVALID_PARAM;
    // OpenAL Soft mixes in software and opens stereo by default.
    if (aCaps != nullptr)
        *aCaps = FMOD_CAPS_HARDWARE_EMULATED;
    if (aSpeakerMode != nullptr)
        *aSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(int aSpeakerMode)
{
    FMOD_RECORD("System::setSpeakerMode", std::to_string(aSpeakerMode));
    mSpeakerMode = aSpeakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned aBufferLength, int aNumBuffers)
{
    // OpenAL Soft chooses its own mixing period; the request is only recorded.
    FMOD_RECORD("System::setDSPBufferSize", std::to_string(aBufferLength) + " " + std::to_string(aNumBuffers));
    return aBufferLength == 0 || aNumBuffers <= 0 ? FMOD_ERR_INVALID_PARAM : FMOD_OK;
}

FMOD_RESULT System::setAdvancedSettings(const FMOD_ADVANCEDSETTINGS* aSettings)
{
    FMOD_RECORD("System::setAdvancedSettings",
                aSettings == nullptr ? std::string("-")
                                     : std::to_string(aSettings->cbsize) + " " + Text(aSettings->vol0virtualvol));
    if (aSettings == nullptr || aSettings->cbsize != static_cast<int>(sizeof(FMOD_ADVANCEDSETTINGS)))
        return FMOD_ERR_INVALID_PARAM;
    mVirtualVolume = aSettings->vol0virtualvol;
    return FMOD_OK;
}

// --- EventSystem

EventSystem::~EventSystem()
{
    if (mContext != nullptr)
        alcMakeContextCurrent(static_cast<ALCcontext*>(mContext));
    mInstances.clear();
    mInfoInstances.clear();
    mSounds.clear();
    if (mContext != nullptr)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(mContext));
    }
    if (mDevice != nullptr)
        alcCloseDevice(static_cast<ALCdevice*>(mDevice));
}

FMOD_RESULT EventSystem::init(int aMaxChannels, unsigned aInitFlags, void* /*aExtraDriverData*/, unsigned aEventInitFlags)
{
    FMOD_RECORD("EventSystem::init", std::to_string(aMaxChannels) + " " + std::to_string(aInitFlags) + " " +
                                         std::to_string(aEventInitFlags));
    if (mInitialised)
        return FMOD_OK;
    if (aMaxChannels <= 0)
        return FMOD_ERR_INVALID_PARAM;
    if (mSystem.mSpeakerMode != FMOD_SPEAKERMODE_MONO && mSystem.mSpeakerMode != FMOD_SPEAKERMODE_STEREO)
        return FMOD_ERR_OUTPUT_SPEAKERMODE;
    mMaxChannels = aMaxChannels;
    mInitialised = true;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE)
    {
        if (context != nullptr)
            alcDestroyContext(context);
        if (device != nullptr)
            alcCloseDevice(device);
        static bool sSaid = false;
        if (!sSaid)
            debugf("Warning", "No sound device could be opened: sound is silent");
        sSaid = true;
        return FMOD_OK;
    }
    mDevice = device;
    mContext = context;
    debugf("Init", "Sound device: %s", alcGetString(device, ALC_DEVICE_SPECIFIER));
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getSystemObject(System** aSystem)
{
    FMOD_RECORD("EventSystem::getSystemObject", NoArguments());
    if (aSystem == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aSystem = &mSystem;
    return FMOD_OK;
}

FMOD_RESULT EventSystem::setPluginPath(const char* aPath)
{
    // The stand-in loads no plug-ins.
    FMOD_RECORD("EventSystem::setPluginPath", std::string(aPath == nullptr ? "-" : aPath));
    return FMOD_OK;
}

FMOD_RESULT EventSystem::setMediaPath(const char* aPath)
{
    FMOD_RECORD("EventSystem::setMediaPath", std::string(aPath == nullptr ? "-" : aPath));
    mMediaPath = aPath == nullptr ? std::string() : aPath;
    std::replace(mMediaPath.begin(), mMediaPath.end(), '\\', '/');
    if (!mMediaPath.empty() && mMediaPath.back() != '/')
        mMediaPath += '/';
    return FMOD_OK;
}

FMOD_RESULT EventSystem::load(const char* aFileName, void* /*aLoadInfo*/, EventProject** aProject)
{
    FMOD_RECORD("EventSystem::load", std::string(aFileName == nullptr ? "-" : aFileName));
    if (aFileName == nullptr || aProject == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!mInitialised)
        return FMOD_ERR_UNINITIALIZED;
    std::string name = aFileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!IsSafeRelativeSoundPath(name))
    {
        debugf("Warning", "Sound project \"%s\" refused: not a plain relative path", aFileName);
        return FMOD_ERR_FILE_BAD;
    }
    const std::string path = mMediaPath + name;
    std::string text, reason;
    const EFileRead read = appReadBoundedFile(path, MaxConfigFileBytes, text, reason);
    if (read == EFileRead::Missing)
        return FMOD_ERR_FILE_NOTFOUND;
    SoundProjectDef def;
    std::string error;
    if (read != EFileRead::Read || !ParseSoundProject(text, path, def, error))
    {
        debugf("Warning", "Sound project refused: %s", read == EFileRead::Read ? error.c_str() : reason.c_str());
        return FMOD_ERR_FILE_BAD;
    }
    auto project = std::make_unique<EventProject>();
    project->mSystem = this;
    project->mName = def.name;
    project->mFolder = FolderOf(path);
    project->mEvents = std::move(def.events);
    categoryNamed("master");
    for (const SoundEventDef& event : project->mEvents)
        categoryNamed(event.category);
    *aProject = project.get();
    mProjects.push_back(std::move(project));
    return FMOD_OK;
}

EventCategory* EventSystem::categoryNamed(const std::string& aName)
{
    for (const auto& category : mCategories)
        if (category->mName == aName)
            return category.get();
    auto category = std::make_unique<EventCategory>();
    category->mSystem = this;
    category->mName = aName;
    mCategories.push_back(std::move(category));
    return mCategories.back().get();
}

std::shared_ptr<SoundData> EventSystem::soundFor(const std::string& aFile, bool aMono)
{
    const std::string key = aFile + (aMono ? "|mono" : "|any");
    if (auto found = mSounds.find(key); found != mSounds.end())
        return found->second;
    auto sound = std::make_shared<SoundData>();
    mSounds[key] = sound; // a broken file is tried once and then stays silent
    SF_INFO info{};
    SNDFILE* file = sf_open(aFile.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        debugf("Warning", "Sound file %s: %s", aFile.c_str(), sf_strerror(nullptr));
        return sound;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames <= 0 ||
        info.frames > MaxSoundFrames)
    {
        debugf("Warning", "Sound file %s refused: %d channels, %d Hz, %lld frames (mono or stereo, at most %lld frames)",
               aFile.c_str(), info.channels, info.samplerate, static_cast<long long>(info.frames),
               static_cast<long long>(MaxSoundFrames));
        sf_close(file);
        return sound;
    }
    sound->lengthms = static_cast<int>(info.frames * 1000 / info.samplerate);
    if (mDevice != nullptr)
    {
        std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
        const sf_count_t frames = sf_readf_short(file, samples.data(), info.frames);
        int channels = info.channels;
        samples.resize(static_cast<std::size_t>(frames * channels));
        if (aMono && channels == 2)
        {
            // OpenAL places only mono sources in space.
            for (sf_count_t i = 0; i < frames; ++i)
                samples[static_cast<std::size_t>(i)] = static_cast<short>(
                    (samples[static_cast<std::size_t>(2 * i)] + samples[static_cast<std::size_t>(2 * i + 1)]) / 2);
            samples.resize(static_cast<std::size_t>(frames));
            channels = 1;
        }
        alGenBuffers(1, &sound->buffer);
        alBufferData(sound->buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(short)), info.samplerate);
        if (alGetError() != AL_NO_ERROR)
        {
            debugf("Warning", "Sound file %s could not be handed to the sound device", aFile.c_str());
            alDeleteBuffers(1, &sound->buffer);
            sound->buffer = 0;
        }
    }
    sf_close(file);
    return sound;
}

FMOD_RESULT EventSystem::getEvent(const char* aPath, unsigned aMode, Event** aEvent)
{
    FMOD_RECORD("EventSystem::getEvent", std::string(aPath == nullptr ? "-" : aPath) + " " + std::to_string(aMode));
    if (aPath == nullptr || aEvent == nullptr || (aMode != FMOD_EVENT_DEFAULT && aMode != FMOD_EVENT_INFOONLY))
        return FMOD_ERR_INVALID_PARAM;
    const std::string path = aPath;
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos)
        return FMOD_ERR_EVENT_NOTFOUND;
    const std::string projectName = Lower(path.substr(0, slash));
    const std::string eventName = Lower(path.substr(slash + 1));
    const EventProject* project = nullptr;
    const SoundEventDef* def = nullptr;
    for (const auto& candidate : mProjects)
    {
        if (Lower(candidate->mName) != projectName)
            continue;
        for (const SoundEventDef& event : candidate->mEvents)
            if (Lower(event.name) == eventName)
            {
                project = candidate.get();
                def = &event;
            }
    }
    if (def == nullptr)
        return FMOD_ERR_EVENT_NOTFOUND;
    const std::string key = projectName + "/" + eventName;
    const auto make = [&] {
        auto event = std::unique_ptr<Event>(new Event());
        event->mSystem = this;
        event->mPath = project->mName + "/" + def->name;
        event->mCategory = def->category;
        event->mIs3D = def->is3D;
        event->mLoop = def->loop;
        event->mInfoOnly = aMode == FMOD_EVENT_INFOONLY;
        event->mSound = soundFor(project->mFolder + def->sound, def->is3D);
        return event;
    };
    if (aMode == FMOD_EVENT_INFOONLY)
    {
        std::unique_ptr<Event>& info = mInfoInstances[key];
        if (!info)
            info = make();
        *aEvent = info.get();
        return FMOD_OK;
    }
    std::vector<std::unique_ptr<Event>>& instances = mInstances[key];
    for (const auto& instance : instances)
    {
        unsigned state = 0;
        instance->getState(&state);
        if ((state & FMOD_EVENT_STATE_PLAYING) == 0)
        {
            *aEvent = instance.get();
            return FMOD_OK;
        }
    }
    // Each instance holds an OpenAL source once started: at most one per
    // channel of the system.
    if (instances.size() >= static_cast<std::size_t>(mMaxChannels))
        return FMOD_ERR_EVENT_FAILED;
    instances.push_back(make());
    *aEvent = instances.back().get();
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getNumCategories(int* aCount)
{
    FMOD_RECORD("EventSystem::getNumCategories", NoArguments());
    if (aCount == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aCount = static_cast<int>(mCategories.size());
    return FMOD_OK;
}

FMOD_RESULT EventSystem::getCategoryByIndex(int aIndex, EventCategory** aCategory)
{
    FMOD_RECORD("EventSystem::getCategoryByIndex", std::to_string(aIndex));
    if (aCategory == nullptr || aIndex < 0 || aIndex >= static_cast<int>(mCategories.size()))
        return FMOD_ERR_INVALID_PARAM;
    *aCategory = mCategories[static_cast<std::size_t>(aIndex)].get();
    return FMOD_OK;
}

void EventSystem::stopCategory(const std::string& aName)
{
    for (auto& [path, instances] : mInstances)
        for (const auto& instance : instances)
            if (instance->mCategory == aName)
                instance->stop(true);
}

FMOD_RESULT EventSystem::set3DListenerAttributes(int aListener, const FMOD_VECTOR* aPosition,
                                                 const FMOD_VECTOR* aVelocity, const FMOD_VECTOR* aForward,
                                                 const FMOD_VECTOR* aUp)
{
    FMOD_RECORD("EventSystem::set3DListenerAttributes", std::to_string(aListener) + " " + Text(aPosition) + " " +
                                                            Text(aVelocity) + " " + Text(aForward) + " " + Text(aUp));
    if (aListener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (mContext == nullptr)
        return FMOD_OK;
    ALfloat value[6];
    if (aPosition != nullptr)
    {
        ToOpenAL(*aPosition, value);
        alListenerfv(AL_POSITION, value);
    }
    if (aVelocity != nullptr)
    {
        ToOpenAL(*aVelocity, value);
        alListenerfv(AL_VELOCITY, value);
    }
    if (aForward != nullptr && aUp != nullptr)
    {
        ToOpenAL(*aForward, value);
        ToOpenAL(*aUp, value + 3);
        alListenerfv(AL_ORIENTATION, value);
    }
    return FMOD_OK;
}

FMOD_RESULT EventSystem::update()
{
    // OpenAL mixes on its own thread; errors left by the frame's calls are
    // cleared so that the next frame's checks see only their own.
    FMOD_RECORD("EventSystem::update", NoArguments());
    if (mContext != nullptr)
        alGetError();
    return FMOD_OK;
}

FMOD_RESULT EventSystem::release()
{
    FMOD_RECORD("EventSystem::release", NoArguments());
    delete this;
    return FMOD_OK;
}

// --- EventProject, EventCategory

FMOD_RESULT EventProject::getNumEvents(int* aCount)
{
    FMOD_RECORD("EventProject::getNumEvents", mName);
    if (aCount == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aCount = static_cast<int>(mEvents.size());
    return FMOD_OK;
}

FMOD_RESULT EventProject::release()
{
    FMOD_RECORD("EventProject::release", mName);
    EventSystem* system = mSystem;
    auto& projects = system->mProjects;
    projects.erase(std::remove_if(projects.begin(), projects.end(), [this](const auto& aProject) {
                       return aProject.get() == this;
                   }),
                   projects.end());
    return FMOD_OK;
}

FMOD_RESULT EventCategory::stopAllEvents()
{
    FMOD_RECORD("EventCategory::stopAllEvents", mName);
    mSystem->stopCategory(mName);
    return FMOD_OK;
}

// --- Event

Event::~Event()
{
    if (mSource != 0)
    {
        alSourceStop(mSource);
        alDeleteSources(1, &mSource);
    }
}

FMOD_RESULT Event::start()
{
    FMOD_RECORD("Event::start", mPath);
    if (mInfoOnly)
        return FMOD_ERR_INVALID_HANDLE;
    mPaused = false;
    if (mSystem->mContext == nullptr || !mSound || mSound->buffer == 0)
        return FMOD_OK;
    if (mSource == 0)
    {
        alGenSources(1, &mSource);
        if (alGetError() != AL_NO_ERROR)
        {
            mSource = 0;
            return FMOD_ERR_EVENT_FAILED;
        }
        alSourcei(mSource, AL_BUFFER, static_cast<ALint>(mSound->buffer));
        alSourcei(mSource, AL_LOOPING, mLoop ? AL_TRUE : AL_FALSE);
        alSourcei(mSource, AL_SOURCE_RELATIVE, mIs3D ? AL_FALSE : AL_TRUE);
    }
    alSourceRewind(mSource);
    alSourcePlay(mSource);
    return FMOD_OK;
}

FMOD_RESULT Event::stop(bool aImmediate)
{
    // The stand-in has no fade-outs: every stop is immediate.
    FMOD_RECORD("Event::stop", mPath + (aImmediate ? " immediate" : ""));
    mPaused = false;
    if (mSource != 0)
        alSourceStop(mSource);
    return FMOD_OK;
}

FMOD_RESULT Event::getState(unsigned* aState)
{
    FMOD_RECORD("Event::getState", mPath);
    if (aState == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aState = FMOD_EVENT_STATE_READY;
    if (mSource == 0)
        return FMOD_OK;
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    // A paused event still counts as playing: it resumes where it was.
    if (state == AL_PLAYING || state == AL_PAUSED)
        *aState |= FMOD_EVENT_STATE_PLAYING;
    if (state == AL_PAUSED)
        *aState |= FMOD_EVENT_STATE_PAUSED;
    return FMOD_OK;
}

FMOD_RESULT Event::setPaused(bool aPaused)
{
    FMOD_RECORD("Event::setPaused", mPath + (aPaused ? " 1" : " 0"));
    if (mInfoOnly)
        return FMOD_ERR_INVALID_HANDLE;
    if (aPaused == mPaused)
        return FMOD_OK;
    mPaused = aPaused;
    if (mSource == 0)
        return FMOD_OK;
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    if (aPaused && state == AL_PLAYING)
        alSourcePause(mSource);
    else if (!aPaused && state == AL_PAUSED)
        alSourcePlay(mSource);
    return FMOD_OK;
}

FMOD_RESULT Event::getPaused(bool* aPaused)
{
    FMOD_RECORD("Event::getPaused", mPath);
    if (aPaused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aPaused = mPaused;
    return FMOD_OK;
}

FMOD_RESULT Event::set3DAttributes(const FMOD_VECTOR* aPosition, const FMOD_VECTOR* aVelocity,
                                   const FMOD_VECTOR* aOrientation)
{
    FMOD_RECORD("Event::set3DAttributes", mPath + " " + Text(aPosition) + " " + Text(aVelocity) + " " + Text(aOrientation));
    if (!mIs3D || mSource == 0)
        return FMOD_OK;
    ALfloat value[3];
    if (aPosition != nullptr)
    {
        ToOpenAL(*aPosition, value);
        alSourcefv(mSource, AL_POSITION, value);
    }
    if (aVelocity != nullptr)
    {
        ToOpenAL(*aVelocity, value);
        alSourcefv(mSource, AL_VELOCITY, value);
    }
    return FMOD_OK;
}

FMOD_RESULT Event::getInfo(int* aIndex, char** aName, FMOD_EVENT_INFO* aInfo)
{
    FMOD_RECORD("Event::getInfo", mPath);
    if (aIndex != nullptr)
        *aIndex = 0;
    if (aName != nullptr)
        *aName = mPath.data();
    if (aInfo != nullptr)
    {
        aInfo->lengthms = mLoop ? -1 : (mSound ? mSound->lengthms : 0);
        int active = 0;
        if (auto found = mSystem->mInstances.find(Lower(mPath)); found != mSystem->mInstances.end())
            for (const auto& instance : found->second)
            {
                unsigned state = 0;
                instance->getState(&state);
                active += (state & FMOD_EVENT_STATE_PLAYING) != 0 ? 1 : 0;
            }
        aInfo->instancesactive = active;
    }
    return FMOD_OK;
}

} // namespace FMOD
