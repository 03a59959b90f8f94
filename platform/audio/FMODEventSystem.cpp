#include "platform/audio/FMODEventSystem.h"

#include "platform/engine/UnConfig.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnLog.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>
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

float Clamp(float aValue, float aLow, float aHigh) { return std::min(std::max(aValue, aLow), aHigh); }

bool IsLowPass(int aType)
{
    return aType == FMOD_DSP_TYPE_LOWPASS || aType == FMOD_DSP_TYPE_ITLOWPASS || aType == FMOD_DSP_TYPE_LOWPASS_SIMPLE;
}
bool IsFilter(int aType) { return IsLowPass(aType) || aType == FMOD_DSP_TYPE_HIGHPASS; }
bool IsEcho(int aType) { return aType == FMOD_DSP_TYPE_ECHO || aType == FMOD_DSP_TYPE_ITECHO; }
bool IsReverb(int aType) { return aType == FMOD_DSP_TYPE_REVERB || aType == FMOD_DSP_TYPE_SFXREVERB; }

// The parameters a unit of aType starts with; their count is the unit's
// parameter count (none for the units that pass sound through).
std::vector<float> DefaultParameters(int aType)
{
    if (aType == FMOD_DSP_TYPE_LOWPASS_SIMPLE)
        return {5000.0f};
    if (IsFilter(aType))
        return {5000.0f, 1.0f};
    if (IsEcho(aType))
        return {0.1f, 0.5f, 1.0f, 1.0f};
    if (IsReverb(aType))
        return {1.49f, 1.0f};
    return {};
}

// Highest frequency the cut-off parameters are measured against.
constexpr float NyquistHz = 22050.0f;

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

FMOD_RESULT System::createDSPByType(int aType, DSP** aDSP)
{
    FMOD_RECORD("System::createDSPByType", std::to_string(aType));
    if (aDSP == nullptr || aType <= FMOD_DSP_TYPE_UNKNOWN || aType > MaxDSPType)
        return FMOD_ERR_INVALID_PARAM;
    if (!mOwner->mInitialised)
        return FMOD_ERR_UNINITIALIZED;
    *aDSP = mOwner->makeDSP(aType);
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
    mCategories.clear();
    mDSPs.clear();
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
    mEfx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
    debugf("Init", "Sound device: %s%s", alcGetString(device, ALC_DEVICE_SPECIFIER),
           mEfx ? "" : " (no effects: DSP units pass sound through)");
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
    category->mGroup.mHead = makeDSP(FMOD_DSP_TYPE_MIXER);
    category->mEvents = makeDSP(FMOD_DSP_TYPE_MIXER);
    category->mGroup.mHead->mGroupOwned = category->mEvents->mGroupOwned = true;
    category->mGroup.mHead->mActive = category->mEvents->mActive = true;
    category->mGroup.mHead->addInput(category->mEvents);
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
        for (const SoundParameterDef& parameterDef : def->parameters)
        {
            auto parameter = std::make_unique<EventParameter>();
            parameter->mEvent = event.get();
            parameter->mDef = parameterDef;
            event->mParameters.push_back(std::move(parameter));
        }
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

FMOD_RESULT EventSystem::getCategory(const char* aName, EventCategory** aCategory)
{
    FMOD_RECORD("EventSystem::getCategory", std::string(aName == nullptr ? "-" : aName));
    if (aName == nullptr || aCategory == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    for (const auto& category : mCategories)
        if (Lower(category->mName) == Lower(aName))
        {
            *aCategory = category.get();
            return FMOD_OK;
        }
    return FMOD_ERR_EVENT_NOTFOUND;
}

DSP* EventSystem::makeDSP(int aType)
{
    auto dsp = std::unique_ptr<DSP>(new DSP());
    dsp->mSystem = this;
    dsp->mType = aType;
    const std::vector<float> parameters = DefaultParameters(aType);
    dsp->mParameterCount = static_cast<int>(parameters.size());
    std::copy(parameters.begin(), parameters.end(), dsp->mParameters);
    if (mEfx && (IsFilter(aType) || IsEcho(aType) || IsReverb(aType)))
    {
        alGetError();
        if (IsFilter(aType))
        {
            alGenFilters(1, &dsp->mEffect);
            alFilteri(dsp->mEffect, AL_FILTER_TYPE, IsLowPass(aType) ? AL_FILTER_LOWPASS : AL_FILTER_HIGHPASS);
        }
        else
        {
            alGenEffects(1, &dsp->mEffect);
            alEffecti(dsp->mEffect, AL_EFFECT_TYPE, IsEcho(aType) ? AL_EFFECT_ECHO : AL_EFFECT_REVERB);
            alGenAuxiliaryEffectSlots(1, &dsp->mSlot);
        }
        if (alGetError() != AL_NO_ERROR)
            debugf("Warning", "Sound effect of DSP type %d could not be made: it passes sound through", aType);
        dsp->applyEffect();
    }
    mDSPs.push_back(std::move(dsp));
    return mDSPs.back().get();
}

namespace
{

// The working units on the way from aUnit down to aEvents; true when
// aEvents is reached from aUnit.
bool CollectEffects(DSP* aUnit, const DSP* aEvents, std::vector<const DSP*>& aVisited,
                    std::vector<DSP*>& aEffects, const std::vector<DSP*>& (*aInputsOf)(DSP*))
{
    if (aUnit == aEvents)
        return true;
    if (std::find(aVisited.begin(), aVisited.end(), aUnit) != aVisited.end())
        return false;
    aVisited.push_back(aUnit);
    bool reaches = false;
    for (DSP* input : aInputsOf(aUnit))
        reaches = CollectEffects(input, aEvents, aVisited, aEffects, aInputsOf) || reaches;
    if (reaches)
        aEffects.push_back(aUnit);
    return reaches;
}

} // namespace

void EventSystem::applyEffects(Event& aEvent)
{
    if (!mEfx || aEvent.mSource == 0)
        return;
    EventCategory* category = aEvent.category();
    std::vector<const DSP*> visited;
    std::vector<DSP*> effects;
    CollectEffects(category->mGroup.mHead, category->mEvents, visited, effects,
                   [](DSP* aUnit) -> const std::vector<DSP*>& { return aUnit->mInputs; });
    ALuint filter = AL_FILTER_NULL, slot = AL_EFFECTSLOT_NULL;
    for (const DSP* unit : effects)
    {
        if (!unit->mActive || unit->mBypass || unit->mEffect == 0)
            continue;
        if (unit->mSlot == 0 && filter == AL_FILTER_NULL)
            filter = unit->mEffect;
        else if (unit->mSlot != 0 && slot == AL_EFFECTSLOT_NULL)
            slot = unit->mSlot;
    }
    alSourcei(aEvent.mSource, AL_DIRECT_FILTER, static_cast<ALint>(filter));
    alSource3i(aEvent.mSource, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
}

void EventSystem::applyEffects()
{
    mGraphChanged = false;
    for (auto& [path, instances] : mInstances)
        for (const auto& instance : instances)
            applyEffects(*instance);
}

void EventSystem::forEachInstance(const std::string& aName, void (*aAction)(Event&))
{
    for (auto& [path, instances] : mInstances)
        for (const auto& instance : instances)
            if (instance->mCategory == aName)
                aAction(*instance);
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
    if (mGraphChanged)
        applyEffects();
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
    mSystem->forEachInstance(mName, [](Event& aEvent) { aEvent.stop(true); });
    return FMOD_OK;
}

FMOD_RESULT EventCategory::setVolume(float aVolume)
{
    FMOD_RECORD("EventCategory::setVolume", mName + " " + Text(aVolume));
    mVolume = Clamp(aVolume, 0.0f, 1.0f);
    mSystem->forEachInstance(mName, [](Event& aEvent) { aEvent.applyMix(); });
    return FMOD_OK;
}

FMOD_RESULT EventCategory::getVolume(float* aVolume)
{
    if (aVolume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aVolume = mVolume;
    return FMOD_OK;
}

FMOD_RESULT EventCategory::setPaused(bool aPaused)
{
    FMOD_RECORD("EventCategory::setPaused", mName + (aPaused ? " 1" : " 0"));
    mPaused = aPaused;
    mSystem->forEachInstance(mName, [](Event& aEvent) { aEvent.applyPause(); });
    return FMOD_OK;
}

FMOD_RESULT EventCategory::getPaused(bool* aPaused)
{
    if (aPaused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aPaused = mPaused;
    return FMOD_OK;
}

FMOD_RESULT EventCategory::getChannelGroup(ChannelGroup** aGroup)
{
    FMOD_RECORD("EventCategory::getChannelGroup", mName);
    if (aGroup == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aGroup = &mGroup;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getDSPHead(DSP** aHead)
{
    FMOD_RECORD("ChannelGroup::getDSPHead", NoArguments());
    if (aHead == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aHead = mHead;
    return FMOD_OK;
}

// --- DSP

DSP::~DSP()
{
    if (mSlot != 0)
        alDeleteAuxiliaryEffectSlots(1, &mSlot);
    if (mEffect != 0 && IsFilter(mType))
        alDeleteFilters(1, &mEffect);
    else if (mEffect != 0)
        alDeleteEffects(1, &mEffect);
}

void DSP::applyEffect()
{
    if (mEffect == 0)
        return;
    if (IsLowPass(mType))
    {
        alFilterf(mEffect, AL_LOWPASS_GAIN, 1.0f);
        alFilterf(mEffect, AL_LOWPASS_GAINHF, Clamp(mParameters[0] / NyquistHz, 0.0f, 1.0f));
    }
    else if (mType == FMOD_DSP_TYPE_HIGHPASS)
    {
        alFilterf(mEffect, AL_HIGHPASS_GAIN, 1.0f);
        alFilterf(mEffect, AL_HIGHPASS_GAINLF, Clamp(1.0f - mParameters[0] / NyquistHz, 0.0f, 1.0f));
    }
    else
    {
        if (IsEcho(mType))
        {
            alEffectf(mEffect, AL_ECHO_DELAY, Clamp(mParameters[0], AL_ECHO_MIN_DELAY, AL_ECHO_MAX_DELAY));
            alEffectf(mEffect, AL_ECHO_FEEDBACK, Clamp(mParameters[1], AL_ECHO_MIN_FEEDBACK, AL_ECHO_MAX_FEEDBACK));
        }
        else
            alEffectf(mEffect, AL_REVERB_DECAY_TIME,
                      Clamp(mParameters[0], AL_REVERB_MIN_DECAY_TIME, AL_REVERB_MAX_DECAY_TIME));
        alAuxiliaryEffectSloti(mSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(mEffect));
        alAuxiliaryEffectSlotf(mSlot, AL_EFFECTSLOT_GAIN, Clamp(mParameters[IsEcho(mType) ? 3 : 1], 0.0f, 1.0f));
    }
    mSystem->mGraphChanged = true;
}

FMOD_RESULT DSP::getType(int* aType)
{
    if (aType == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aType = mType;
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumParameters(int* aCount)
{
    FMOD_RECORD("DSP::getNumParameters", std::to_string(mType));
    if (aCount == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aCount = mParameterCount;
    return FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int aIndex, float aValue)
{
    FMOD_RECORD("DSP::setParameter", std::to_string(mType) + " " + std::to_string(aIndex) + " " + Text(aValue));
    if (aIndex < 0 || aIndex >= mParameterCount)
        return FMOD_ERR_INVALID_PARAM;
    mParameters[aIndex] = aValue;
    applyEffect();
    return FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int aIndex, float* aValue)
{
    if (aValue == nullptr || aIndex < 0 || aIndex >= mParameterCount)
        return FMOD_ERR_INVALID_PARAM;
    *aValue = mParameters[aIndex];
    return FMOD_OK;
}

FMOD_RESULT DSP::setBypass(bool aBypass)
{
    FMOD_RECORD("DSP::setBypass", std::to_string(mType) + (aBypass ? " 1" : " 0"));
    mBypass = aBypass;
    mSystem->mGraphChanged = true;
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* aBypass)
{
    if (aBypass == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aBypass = mBypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::setActive(bool aActive)
{
    FMOD_RECORD("DSP::setActive", std::to_string(mType) + (aActive ? " 1" : " 0"));
    mActive = aActive;
    mSystem->mGraphChanged = true;
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* aActive)
{
    if (aActive == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aActive = mActive;
    return FMOD_OK;
}

FMOD_RESULT DSP::setDefaults(float aFrequency, float aVolume, float aPan, int aPriority)
{
    // Recorded: the stand-in mixes every unit at the event's own rate.
    FMOD_RECORD("DSP::setDefaults", std::to_string(mType) + " " + Text(aFrequency) + " " + Text(aVolume) + " " +
                                        Text(aPan) + " " + std::to_string(aPriority));
    mDefaults[0] = aFrequency;
    mDefaults[1] = aVolume;
    mDefaults[2] = aPan;
    mPriority = aPriority;
    return FMOD_OK;
}

bool DSP::hasUpstream(const DSP* aOther) const
{
    for (const DSP* input : mInputs)
        if (input == aOther || input->hasUpstream(aOther))
            return true;
    return false;
}

FMOD_RESULT DSP::addInput(DSP* aInput)
{
    FMOD_RECORD("DSP::addInput", std::to_string(mType) + " " + (aInput == nullptr ? "-" : std::to_string(aInput->mType)));
    if (aInput == nullptr || aInput == this || aInput->hasUpstream(this))
        return FMOD_ERR_INVALID_PARAM;
    if (std::find(mInputs.begin(), mInputs.end(), aInput) != mInputs.end())
        return FMOD_OK;
    mInputs.push_back(aInput);
    aInput->mOutputs.push_back(this);
    mSystem->mGraphChanged = true;
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumInputs(int* aCount)
{
    if (aCount == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aCount = static_cast<int>(mInputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getInput(int aIndex, DSP** aInput)
{
    FMOD_RECORD("DSP::getInput", std::to_string(mType) + " " + std::to_string(aIndex));
    if (aInput == nullptr || aIndex < 0 || aIndex >= static_cast<int>(mInputs.size()))
        return FMOD_ERR_INVALID_PARAM;
    *aInput = mInputs[static_cast<std::size_t>(aIndex)];
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumOutputs(int* aCount)
{
    if (aCount == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aCount = static_cast<int>(mOutputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectFrom(DSP* aOther)
{
    FMOD_RECORD("DSP::disconnectFrom", std::to_string(mType) + " " + (aOther == nullptr ? "-" : std::to_string(aOther->mType)));
    if (aOther == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::erase(mInputs, aOther);
    std::erase(mOutputs, aOther);
    std::erase(aOther->mInputs, this);
    std::erase(aOther->mOutputs, this);
    mSystem->mGraphChanged = true;
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectAll(bool aInputs, bool aOutputs)
{
    FMOD_RECORD("DSP::disconnectAll", std::to_string(mType) + (aInputs ? " inputs" : "") + (aOutputs ? " outputs" : ""));
    if (aInputs)
    {
        for (DSP* input : mInputs)
            std::erase(input->mOutputs, this);
        mInputs.clear();
    }
    if (aOutputs)
    {
        for (DSP* output : mOutputs)
            std::erase(output->mInputs, this);
        mOutputs.clear();
    }
    mSystem->mGraphChanged = true;
    return FMOD_OK;
}

FMOD_RESULT DSP::release()
{
    FMOD_RECORD("DSP::release", std::to_string(mType));
    if (mGroupOwned)
        return FMOD_ERR_INVALID_HANDLE;
    disconnectAll(true, true);
    EventSystem* system = mSystem;
    system->mDSPs.erase(std::find_if(system->mDSPs.begin(), system->mDSPs.end(),
                                     [this](const auto& aUnit) { return aUnit.get() == this; }));
    return FMOD_OK;
}

// --- EventParameter

FMOD_RESULT EventParameter::setValue(float aValue)
{
    FMOD_RECORD("EventParameter::setValue", mDef.name + " " + Text(aValue));
    mValue = mDef.drives == ESoundParameterDrive::Pitch ? Clamp(aValue, 0.5f, 2.0f) : Clamp(aValue, 0.0f, 1.0f);
    mEvent->applyMix();
    return FMOD_OK;
}

FMOD_RESULT EventParameter::getValue(float* aValue)
{
    if (aValue == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aValue = mValue;
    return FMOD_OK;
}

FMOD_RESULT EventParameter::keyOff()
{
    FMOD_RECORD("EventParameter::keyOff", mDef.name);
    mEvent->mKeyedOff = true;
    if (mEvent->mSource != 0)
        alSourcei(mEvent->mSource, AL_LOOPING, AL_FALSE);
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
    mKeyedOff = false;
    alSourcei(mSource, AL_LOOPING, mLoop ? AL_TRUE : AL_FALSE);
    applyMix();
    mSystem->applyEffects(*this);
    alSourceRewind(mSource);
    alSourcePlay(mSource);
    applyPause();
    return FMOD_OK;
}

EventCategory* Event::category() const { return mSystem->categoryNamed(mCategory); }

void Event::applyMix()
{
    if (mSource == 0)
        return;
    float gain = category()->mVolume, pitch = 1.0f;
    for (const auto& parameter : mParameters)
        (parameter->mDef.drives == ESoundParameterDrive::Pitch ? pitch : gain) *= parameter->mValue;
    alSourcef(mSource, AL_GAIN, gain);
    alSourcef(mSource, AL_PITCH, pitch);
}

void Event::applyPause()
{
    if (mSource == 0)
        return;
    const bool paused = mPaused || category()->mPaused;
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING)
        alSourcePause(mSource);
    else if (!paused && state == AL_PAUSED)
        alSourcePlay(mSource);
}

FMOD_RESULT Event::getParameter(const char* aName, EventParameter** aParameter)
{
    FMOD_RECORD("Event::getParameter", mPath + " " + (aName == nullptr ? "-" : aName));
    if (aName == nullptr || aParameter == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    for (const auto& parameter : mParameters)
        if (Lower(parameter->mDef.name) == Lower(aName))
        {
            *aParameter = parameter.get();
            return FMOD_OK;
        }
    return FMOD_ERR_INVALID_PARAM;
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
    mPaused = aPaused;
    applyPause();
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
