/*
 * Turns calls on paths such as "project/event" into playable event objects backed by OpenAL
 * buffers. Control runs in a fixed order: create the system, set the speaker mode and media path,
 * init, load a project, then ask for events. Loading fills the project list and the categories;
 * asking for an event builds an instance from the project's definition and takes its sound from a
 * cache that decodes through libsndfile. Category calls change the category's own state first and
 * then walk the playable instances of that name to apply it. Without a device the same path runs,
 * but no OpenAL buffer is made.
 */
#include "platform/audio/FMODEventSystemDetail.h"

#include "platform/audio/OpenALConfiguration.h"

#include "platform/engine/UnConfig.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnLog.h"

#include <sndfile.h>

#include <cstring>
#include <filesystem>

namespace FMOD
{

using namespace Detail;

namespace
{

// Longest sound file read: three minutes at 48 kHz. Sound files are short
// effects and music loops; a longer one is refused rather than read whole.
constexpr sf_count_t MaxSoundFrames = 3 * 60 * 48000;

// Largest sound file read: the longest sound, stereo, in 32-bit samples,
// with room for its header and chunks.
constexpr std::size_t MaxSoundFileBytes = static_cast<std::size_t>(MaxSoundFrames) * 2 * 4 + (1u << 20);

// libsndfile reads from the bytes of a file read through the bounded reader,
// so a FIFO or a device in place of a sound (or of the music) never blocks.
struct MemoryFile
{
    // Borrowed, not owned: the string must stay alive and unchanged until the SNDFILE reading from
    // it is closed.
    const std::string* bytes = nullptr;
    // Read position, kept between 0 and the size of bytes by both callbacks that move it. The read
    // callback depends on this, since its upper limit is the size minus this position.
    sf_count_t at = 0;
};

// Builds the callback table for libsndfile. The lambdas capture nothing, so they convert to the
// plain function pointers it wants; their state arrives as the user pointer, which must be a
// MemoryFile.
SF_VIRTUAL_IO memoryIO()
{
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* aFile) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(aFile)->bytes->size()); };
    io.seek = [](sf_count_t aOffset, int aWhence, void* aFile) {
        auto& file = *static_cast<MemoryFile*>(aFile);
        const sf_count_t size = static_cast<sf_count_t>(file.bytes->size());
        // Any whence other than SEEK_CUR and SEEK_END counts from the start. The target is then
        // clamped: in a 100-byte file at position 90, a move of +20 from the current position
        // lands on 100, not 110.
        const sf_count_t base = aWhence == SEEK_CUR ? file.at : aWhence == SEEK_END ? size : 0;
        file.at = std::clamp<sf_count_t>(base + aOffset, 0, size);
        return file.at;
    };
    io.read = [](void* aBuffer, sf_count_t aCount, void* aFile) {
        auto& file = *static_cast<MemoryFile*>(aFile);
        // A read near the end is cut short instead of failing: at position 90 of 100 bytes, a
        // request for 20 copies 10 and returns 10. At the end it returns 0.
        const sf_count_t count = std::clamp<sf_count_t>(aCount, 0, static_cast<sf_count_t>(file.bytes->size()) - file.at);
        std::memcpy(aBuffer, file.bytes->data() + file.at, static_cast<std::size_t>(count));
        file.at += count;
        return count;
    };
    // Files are opened for reading only, so writing takes no bytes.
    io.write = [](const void*, sf_count_t, void*) { return sf_count_t{0}; };
    io.tell = [](void* aFile) { return static_cast<MemoryFile*>(aFile)->at; };
    return io;
}

// Keeps the trailing slash so that a sound's name can be appended directly: "a/b/c" gives "a/b/",
// and a path without a slash gives an empty folder.
std::string FolderOf(const std::string& aPath)
{
    const std::size_t slash = aPath.rfind('/');
    return slash == std::string::npos ? std::string() : aPath.substr(0, slash + 1);
}

} // namespace

// Only the pointer is kept. The recorder stays the caller's and must live for as long as it is
// installed.
void SetCallRecorder(CallRecorder* aRecorder) { GRecorder = aRecorder; }

FMOD_RESULT FMOD_EventSystem_Create(EventSystem** aSystem)
{
    // Recording comes before the argument checks, here and in the other calls, so a call refused
    // for a bad argument is seen as well.
    FMOD_RECORD("FMOD_EventSystem_Create", NoArguments());
    if (aSystem == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *aSystem = new EventSystem();
    return FMOD_OK;
}

// --- System

FMOD_RESULT System::getDriverCaps(int aDriver, unsigned* aCaps, int* aSpeakerMode)
{
    // Driver 0 is the only one offered. Either output may be null when the caller does not want
    // it.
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
    // Any value is accepted here; init is what rejects a mode other than mono or stereo. The mode
    // therefore has to be set before init to have a say in it.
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
    // The caller must fill in cbsize, which has to equal the structure's 68 bytes; a structure
    // left at its default of 0 is refused.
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
    // Units can be made only after EventSystem::init has succeeded, with or without a sound
    // device.
    if (!mOwner->mInitialised)
        return FMOD_ERR_UNINITIALIZED;
    *aDSP = mOwner->makeDSP(aType);
    return FMOD_OK;
}

// --- EventSystem

EventSystem::~EventSystem()
{
    // OpenAL calls act on the current context, so this system's context is selected before any
    // object that may hold OpenAL names is destroyed.
    if (mContext != nullptr)
        alcMakeContextCurrent(static_cast<ALCcontext*>(mContext));
    // Cleared by hand because members are otherwise destroyed after this body, when the context is
    // already gone. The order matters: OpenAL will not delete a buffer that a source still uses,
    // so instances go before sounds, and categories hold plain pointers to units, so they go
    // before the units.
    mInstances.clear();
    mInfoInstances.clear();
    mSounds.clear();
    mCategories.clear();
    mDSPs.clear();
    if (mContext != nullptr)
    {
        // A context must not be current when it is destroyed, and a device cannot be closed while
        // it still has a context, hence this order.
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
    // A repeated init succeeds without looking at its arguments and keeps the first call's channel
    // limit and device.
    if (mInitialised)
        return FMOD_OK;
    if (aMaxChannels <= 0)
        return FMOD_ERR_INVALID_PARAM;
    // Checked before any state changes, so after this error the caller can set another speaker
    // mode and call init again.
    if (mSystem.mSpeakerMode != FMOD_SPEAKERMODE_MONO && mSystem.mSpeakerMode != FMOD_SPEAKERMODE_STEREO)
        return FMOD_ERR_OUTPUT_SPEAKERMODE;
    mMaxChannels = aMaxChannels;
    // Set before the device is tried: a system without sound still counts as initialised, so load,
    // getEvent and DSP creation go on working.
    mInitialised = true;
    MarkLibraryStarted();
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE)
    {
        // Either step may have failed, so only what was really made is undone. mDevice and
        // mContext stay null, which is how the other methods recognise a silent system.
        if (context != nullptr)
            alcDestroyContext(context);
        if (device != nullptr)
            alcCloseDevice(device);
        // Static, so the warning appears once per process even when several systems are created.
        static bool sSaid = false;
        if (!sSaid)
            debugf("Warning", "No sound device could be opened: sound is silent");
        sSaid = true;
        return FMOD_OK;
    }
    // Stored only after the context has become current, so a non-null mContext also means there is
    // an open device.
    mDevice = device;
    mContext = context;
    mEfx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
    debugf("Init", "Sound device: %s%s", alcGetString(device, ALC_DEVICE_SPECIFIER),
           mEfx ? "" : " (no effects: DSP units pass sound through)");
    return FMOD_OK;
}

// The object is a member of the event system: the caller must not delete it, and the pointer ends
// with the event system. It can be fetched before init, which is when the speaker mode is set.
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
    // Normalised so that load can simply append a file name: "Sounds\Game" becomes "Sounds/Game/".
    // An empty path stays empty, because a slash added to it would mean the root folder.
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
    // Backslashes are turned first, so the path check and the folder split below see just one kind
    // of separator.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (!IsSafeRelativeSoundPath(name))
    {
        debugf("Warning", "Sound project \"%s\" refused: not a plain relative path", aFileName);
        return FMOD_ERR_FILE_BAD;
    }
    const std::string path = mMediaPath + name;
    // The name check looks at text alone; this one looks at links on the path, and comes before
    // the file is opened.
    if (const std::string problem = mediaLinkProblem(path); !problem.empty())
    {
        debugf("Warning", "Sound project \"%s\" refused: %s", aFileName, problem.c_str());
        return FMOD_ERR_FILE_BAD;
    }
    std::string text, reason;
    const EFileRead read = appReadBoundedFile(path, MaxConfigFileBytes, text, reason);
    // Only a missing file gets its own result. Any other read failure and any parse error give
    // FMOD_ERR_FILE_BAD, with the reason taken from the reader or from the parser.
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
    // Made even if no event names it. The events' categories follow at load time, so callers can
    // find and adjust them before asking for an event.
    categoryNamed("master");
    for (const SoundEventDef& event : project->mEvents)
        categoryNamed(event.category);
    *aProject = project.get();
    // The system takes ownership. The pointer already given to the caller stays good, since moving
    // the unique_ptr does not move the project itself.
    mProjects.push_back(std::move(project));
    return FMOD_OK;
}

// Finds a category or makes it. The comparison is exact in case, unlike getCategory. Entries are
// held by unique_ptr, so pointers handed out survive growth of the vector.
EventCategory* EventSystem::categoryNamed(const std::string& aName)
{
    for (const auto& category : mCategories)
        if (category->mName == aName)
            return category.get();
    auto category = std::make_unique<EventCategory>();
    category->mSystem = this;
    category->mName = aName;
    // Every category starts with two mixer units, the events' entry feeding the head. Callers wire
    // further units between them.
    category->mGroup.mHead = makeDSP(FMOD_DSP_TYPE_MIXER);
    category->mEvents = makeDSP(FMOD_DSP_TYPE_MIXER);
    // Marks both units as belonging to the channel group, which keeps them apart from units that
    // callers create and release.
    category->mGroup.mHead->mGroupOwned = category->mEvents->mGroupOwned = true;
    category->mGroup.mHead->mActive = category->mEvents->mActive = true;
    category->mGroup.mHead->addInput(category->mEvents);
    mCategories.push_back(std::move(category));
    return mCategories.back().get();
}

std::string EventSystem::mediaLinkProblem(const std::string& aFile) const
{
    // The media folder is the sounds' content folder (named without its
    // trailing separator, so a link in it is named by its own path).
    std::filesystem::path root(mMediaPath.empty() ? std::string(".") : mMediaPath);
    // A path such as "Sounds/" has an empty last component, and its parent_path is "Sounds", the
    // folder itself rather than the one above it.
    if (!root.has_filename())
        root = root.parent_path();
    return appLinkProblem(aFile, root);
}

std::shared_ptr<SoundData> EventSystem::soundFor(const std::string& aFile, bool aMono)
{
    // The same file can be wanted both ways, as mono for a 3D event and unchanged for another, so
    // the two forms are cached apart.
    const std::string key = aFile + (aMono ? "|mono" : "|any");
    if (auto found = mSounds.find(key); found != mSounds.end())
        return found->second;
    auto sound = std::make_shared<SoundData>();
    mSounds[key] = sound; // a broken file is tried once and then stays silent
    if (const std::string problem = mediaLinkProblem(aFile); !problem.empty())
    {
        debugf("Warning", "Sound file %s refused: %s", aFile.c_str(), problem.c_str());
        return sound;
    }
    std::string bytes;
    std::string reason;
    // The limit works out at 8,640,000 frames * 8 bytes + 1,048,576 = 70,168,576 bytes. An empty
    // reason is reported as a missing file.
    if (appReadBoundedFile(aFile, MaxSoundFileBytes, bytes, reason) != EFileRead::Read)
    {
        debugf("Warning", "Sound file %s: %s", aFile.c_str(), reason.empty() ? "no such file" : reason.c_str());
        return sound;
    }
    SF_VIRTUAL_IO io = memoryIO();
    // The SNDFILE keeps using this object and the bytes behind it until sf_close, so both must
    // outlive the handle.
    MemoryFile memory{&bytes, 0};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (file == nullptr)
    {
        debugf("Warning", "Sound file %s: %s", aFile.c_str(), sf_strerror(nullptr));
        return sound;
    }
    // The header's values are checked before they are used: the rate is a divisor below and the
    // frame count sizes the sample buffer.
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames <= 0 ||
        info.frames > MaxSoundFrames)
    {
        debugf("Warning", "Sound file %s refused: %d channels, %d Hz, %lld frames (mono or stereo, at most %lld frames)",
               aFile.c_str(), info.channels, info.samplerate, static_cast<long long>(info.frames),
               static_cast<long long>(MaxSoundFrames));
        sf_close(file);
        return sound;
    }
    // Multiplied before dividing to keep the milliseconds: 72000 frames at 48000 Hz give 1500. Set
    // with or without a device, so a silent system still knows the length.
    sound->lengthms = static_cast<int>(info.frames * 1000 / info.samplerate);
    if (mDevice != nullptr)
    {
        std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
        const sf_count_t frames = sf_readf_short(file, samples.data(), info.frames);
        int channels = info.channels;
        // The decoder may deliver fewer frames than the header promised; the buffer is cut to what
        // really arrived.
        samples.resize(static_cast<std::size_t>(frames * channels));
        // The mix is done in place, which works because frame i is written at index i and read
        // from 2i and 2i+1, never behind the write. The sum is an int, so 32767 + 32767 does not
        // overflow before it is halved.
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
            // The name goes back to 0, OpenAL's "no buffer", while the length stays known and the
            // cache entry remains.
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
    // Only the first slash separates the project, so "Game/Ui/Click" means event "ui/click" in
    // project "game".
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos)
        return FMOD_ERR_EVENT_NOTFOUND;
    const std::string projectName = Lower(path.substr(0, slash));
    const std::string eventName = Lower(path.substr(slash + 1));
    const EventProject* project = nullptr;
    const SoundEventDef* def = nullptr;
    // The search does not stop at a match, so when names repeat, the last one wins: a later loaded
    // project takes precedence over an earlier one of the same name.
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
    // Built from the lowered names, so requests that differ only in case share the same instances.
    const std::string key = projectName + "/" + eventName;
    const auto make = [&] {
        // Event's constructor is private and open to this class as a friend; std::make_unique
        // could not call it.
        auto event = std::unique_ptr<Event>(new Event());
        event->mSystem = this;
        event->mPath = project->mName + "/" + def->name;
        event->mCategory = def->category;
        event->mIs3D = def->is3D;
        event->mLoop = def->loop;
        event->mInfoOnly = aMode == FMOD_EVENT_INFOONLY;
        // 3D events ask for the mono form of the sound. Instances of one event share the cached
        // data instead of decoding it again.
        event->mSound = soundFor(project->mFolder + def->sound, def->is3D);
        for (const SoundParameterDef& parameterDef : def->parameters)
        {
            auto parameter = std::make_unique<EventParameter>();
            parameter->mEvent = event.get();
            // A copy of the definition, so the parameter does not depend on the project staying
            // loaded.
            parameter->mDef = parameterDef;
            event->mParameters.push_back(std::move(parameter));
        }
        return event;
    };
    if (aMode == FMOD_EVENT_INFOONLY)
    {
        // One information instance per event, made on first request and shared by later ones. It
        // lives outside mInstances, so category actions do not reach it.
        std::unique_ptr<Event>& info = mInfoInstances[key];
        if (!info)
            info = make();
        *aEvent = info.get();
        return FMOD_OK;
    }
    // The pool of this one event. The channel limit is compared with its size: with a limit of 32
    // and 32 instances all playing, the next request fails.
    std::vector<std::unique_ptr<Event>>& instances = mInstances[key];
    for (const auto& instance : instances)
    {
        unsigned state = 0;
        instance->getState(&state);
        // An instance that is not playing is handed out again, even if an earlier caller still
        // holds it. Two requests with no start in between therefore return the same object.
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

// Indexes run from 0 in order of creation; new categories are appended, so loading another project
// does not shift the existing ones.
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
    // Case is ignored here but not when categories are made, so of two names that differ only in
    // case, the one created first is found.
    for (const auto& category : mCategories)
        if (Lower(category->mName) == Lower(aName))
        {
            *aCategory = category.get();
            return FMOD_OK;
        }
    return FMOD_ERR_EVENT_NOTFOUND;
}

// Scans the instances of all events and picks those of the category by exact name. The action must
// not create instances, because that would change the containers being walked.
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
    // A silent system accepts the call and drops it, since OpenAL needs a current context.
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
    // OpenAL takes both directions in one call, as six floats with forward first and up second, so
    // neither can be set without the other. A null vector leaves its attribute as it was.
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
    // Changes to the DSP graph noted in mGraphChanged are carried to the events' sources here, so
    // callers need to keep calling update.
    if (mGraphChanged)
        applyEffects();
    if (mContext != nullptr)
        alGetError();
    return FMOD_OK;
}

FMOD_RESULT EventSystem::release()
{
    FMOD_RECORD("EventSystem::release", NoArguments());
    // Works because the object was made with new by FMOD_EventSystem_Create. Nothing may touch a
    // member after this, and the projects, events, categories and units handed out are gone with
    // it.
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
    // Copied to a local because the erase below deletes this project, after which its members can
    // no longer be read.
    EventSystem* system = mSystem;
    auto& projects = system->mProjects;
    projects.erase(std::remove_if(projects.begin(), projects.end(), [this](const auto& aProject) {
                       // Compares addresses only. That matters because remove_if may already
                       // destroy this project when it moves a later one into its place, and goes
                       // on comparing afterwards.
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
    // Stored before the instances are visited, because applyMix works the category's volume into
    // each event's gain. Out-of-range values are clamped: 1.5 is kept as 1.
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
    // The category's flag is separate from each event's own, so resuming the category does not
    // clear a pause set on a single event.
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

// The group is part of the category, so the pointer lasts as long as the category does and is not
// the caller's to delete.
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

} // namespace FMOD
