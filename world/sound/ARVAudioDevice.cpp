/*
 * Runs the one sound-event system and the list of components registered with it. An event path
 * goes through splitEventPath, loadProjectOnDemand and getEvent, so a project is loaded when one
 * of its events is first asked for. loadProjects has to run before that, because a project name it
 * has not accepted has no file to load. Registered components are rooted, which ties their
 * lifetime to the list: addComponent and removeComponent keep the two in step. Most operations ask
 * isSoundOn first and return empty-handed when it is false.
 */
#include "world/sound/ARVAudioDevice.h"

#include "common/DRXFileSystem.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "player/appearance/BodySoundHost.h"
#include "world/sound/AAmbientSoundARV.h"
#include "world/sound/ARVEngineSounds.h"
#include "world/sound/ARVPlayerSoundEvents.h"
#include "world/sound/ARVSoundInterpTracks.h"
#include "world/sound/ARVSoundSeqActions.h"
#include "world/sound/UAnimNotify_ARVSound.h"
#include "world/sound/UARVAudioComponent.h"

#include <algorithm>

namespace
{

// Set by GetInstance and cleared by DestroyInstance; Find hands it out as it is, so its callers
// must cope with null.
ARVAudioDevice* GAudioDevice = nullptr;

// Body parts' sounds (the appearance's), made by the device while it lives.
class FDeviceBodySounds final : public FBodySoundHost
{
public:
    // Asks for a component without an owner and without playing it, since the actor is not known
    // here. Returns null when there is no device or sound is off.
    UActorComponent* MakeSound(const FString& aEventName) override
    {
        UARVAudioComponent* sound =
            GAudioDevice != nullptr ? GAudioDevice->createComponent(nullptr, aEventName, false, false) : nullptr;
        if (sound == nullptr)
            return nullptr;
        // createComponent switches following off when it gets no owner, so it is switched on again
        // here for the actor the sound is attached to later.
        sound->bFollowOwner = true;
        sound->bStopOnDetach = true;
        return sound;
    }
    void Play(UActorComponent& aSound) override
    {
        // The interface passes the base component type, so the class is checked before the cast;
        // another kind of component is ignored.
        if (aSound.IsA(UARVAudioComponent::StaticClass()))
            static_cast<UARVAudioComponent&>(aSound).Play();
    }
};

FDeviceBodySounds GDeviceBodySounds;

} // namespace

FMOD::FMOD_VECTOR ToSoundVector(const FVector& aVector, float aScale)
{
    return {aVector.X * aScale, aVector.Y * aScale, aVector.Z * aScale};
}

void ARVAudioDevice::RegisterClasses()
{
    RegisterPlayerSoundEvents();
    RegisterSoundNatives();
    ParticleSound::InstallHooks();
    // Building this list calls StaticClass on each class, and that call is the whole purpose. The
    // loop body merely uses up the value.
    for (UClass* registered :
         {AAmbientSoundARV::StaticClass(), AAmbientSoundSimple::StaticClass(), AAmbientSoundNonLoop::StaticClass(),
          UActorFactoryAmbientSoundARV::StaticClass(),
          AKActorSpawnable::StaticClass(), USeqAct_CrossFadeMusicTracks::StaticClass(),
          UARVSeqAct_PauseSound::StaticClass(), UARVSeqAct_ApplyDSP::StaticClass(),
          UARVSeqAct_DSPEffect::StaticClass(), USeqAct_PlaySound::StaticClass(),
          UAnimNotify_ARVSound::StaticClass(), UInterpTrackSound::StaticClass(),
          UARVInterpTrackSoundCategory::StaticClass()})
        static_cast<void>(registered);
}

ARVAudioDevice* ARVAudioDevice::GetInstance()
{
    if (GAudioDevice == nullptr)
    {
        // Runs ahead of the constructor, so script events, natives and particle hooks are in place
        // even if the device then finds sound off.
        RegisterClasses();
        GAudioDevice = new ARVAudioDevice();
        FBodySoundHost::Install(&GDeviceBodySounds);
    }
    return GAudioDevice;
}

ARVAudioDevice* ARVAudioDevice::Find() { return GAudioDevice; }

void ARVAudioDevice::DestroyInstance()
{
    // Takes out the host only if it is still this device's own; a host installed by other code
    // stays.
    if (FBodySoundHost::Get() == &GDeviceBodySounds)
        FBodySoundHost::Install(nullptr);
    // The pointer is cleared after the delete, so Find still returns the device while its
    // destructor runs.
    delete GAudioDevice;
    GAudioDevice = nullptr;
}

// The flag is read at each call, so clearing bUseSound later silences the device although its
// event system still exists. Code that must run regardless, such as the destructor, tests
// mEventSystem instead.
bool ARVAudioDevice::isSoundOn() const { return mEventSystem != nullptr && GEngine != nullptr && GEngine->bUseSound; }

ARVAudioDevice::ARVAudioDevice()
{
    if (GEngine == nullptr || !GEngine->bUseSound)
        return;
    FMOD::FMOD_EventSystem_Create(&mEventSystem);
    if (mEventSystem == nullptr)
        return;
    // The sound library's network listener for its tools stays closed: a
    // game client opens no port for outside tools.
    mEventSystem->setPluginPath(nullptr);
    FMOD::System* system = nullptr;
    mEventSystem->getSystemObject(&system);
    unsigned caps = 0;
    int speakerMode = FMOD::FMOD_SPEAKERMODE_STEREO;
    if (system != nullptr)
    {
        // Speaker mode and mixing buffer must be set before init, which opens the output with
        // them. The speaker mode is the one the first driver reports.
        system->getDriverCaps(0, &caps, &speakerMode);
        system->setSpeakerMode(speakerMode);
        if ((caps & DspBufferCap) != 0)
            system->setDSPBufferSize(DspBufferLength, DspBufferCount);
    }
    // Registered whenever an event system was created, whatever init returns; the destructor
    // unregisters under the same condition.
    GCallbackEvent->Register(CALLBACK_LevelRemovedFromWorld, &mMapChange);
    const FMOD::FMOD_RESULT result = mEventSystem->init(ChannelCount, InitFlags, nullptr, 0);
    if (system != nullptr)
    {
        FMOD::FMOD_ADVANCEDSETTINGS settings;
        settings.cbsize = sizeof settings;
        settings.vol0virtualvol = 0.01f;
        system->setAdvancedSettings(&settings);
        // The output refused the driver's own speaker mode, so init is tried a second time in
        // stereo.
        if (result == FMOD::FMOD_ERR_OUTPUT_SPEAKERMODE)
        {
            system->setSpeakerMode(FMOD::FMOD_SPEAKERMODE_STEREO);
            mEventSystem->init(ChannelCount, InitFlags, nullptr, 0);
        }
    }
}

// Music goes first, then the events, then the components, so that nothing of the old level is left
// registered when the next one loads.
void ARVAudioDevice::MapChangeListener::Send(ECallbackEventType aType)
{
    if (aType != CALLBACK_LevelRemovedFromWorld)
        return;
    USeqAct_CrossFadeMusicTracks::StopWorldMusic();
    mDevice.stopAllEvents();
    // The level's actors go: their components must not stay registered
    // (and rooted) with owners that are gone.
    const std::vector<UARVAudioComponent*> components = mDevice.mComponents;
    // Walks a copy, because a component that takes itself out while stopping would shift
    // mComponents under the loop.
    for (UARVAudioComponent* component : components)
        if (component != nullptr)
            component->Stop();
}

void ARVAudioDevice::MapChangeListener::Send(ECallbackEventType aType, UObject* /*aObject*/) { Send(aType); }

// The order matters: components drop their event pointers while the event system still exists,
// then lose their root, and the system is released last. The object array is searched, not just
// mComponents, because a component that is not registered can hold an event too.
ARVAudioDevice::~ARVAudioDevice()
{
    if (mEventSystem != nullptr)
        GCallbackEvent->Unregister(CALLBACK_LevelRemovedFromWorld, &mMapChange);
    // Components keep event instances of the system released here.
    for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
        if (UObject* object = UObject::GetObjectAt(i); object != nullptr && object->IsA(UARVAudioComponent::StaticClass()))
            static_cast<UARVAudioComponent*>(object)->forgetEvent();
    // Unroots directly instead of calling removeComponent, which would erase from the list being
    // walked.
    for (UARVAudioComponent* component : mComponents)
        if (component != nullptr)
            component->RemoveFromRoot();
    mComponents.clear();
    if (mEventSystem != nullptr)
        mEventSystem->release();
    mEventSystem = nullptr;
    // Projects and DSP units belonged to the released system, so their pointers are dropped
    // without a release of their own.
    mLoadedProjects.clear();
    mProjectFiles.clear();
    mDSPs.clear();
}

// Tries each configured project once: load, count its events, release. Names with at least one
// event are kept for loadProjectOnDemand; with five entries, one file missing and one without
// events, the log says "3 of 5". The result is true even if none was usable.
bool ARVAudioDevice::loadProjects()
{
    if (!isSoundOn() || GConfig == nullptr)
        return false;
    const std::string media = DRX::joinPath(appBaseDir(), "Sounds") + "/";
    // Set before the first load, since the event system looks up project files relative to its
    // media path.
    mEventSystem->setMediaPath(media.c_str());
    const FConfigSection* section = GConfig->GetSection(L"FMODAudio.Projects", GEngineIni);
    if (section == nullptr)
        return false;
    for (const auto& [name, file] : section->Pairs())
    {
        FMOD::EventProject* project = nullptr;
        if (mEventSystem->load(appToUTF8(DRX::fromConfiguredPath(file)).c_str(), nullptr, &project) != FMOD::FMOD_OK ||
            project == nullptr)
            continue;
        int events = 0;
        project->getNumEvents(&events);
        project->release();
        if (events > 0)
            mProjectFiles[name] = file;
    }
    debugf("Init", "Sound projects: %zu of %zu", mProjectFiles.size(), section->Pairs().size());
    return true;
}

// "ui/menu/open" gives "ui". "ui/" passes as well, with nothing after the slash; validateEventName
// catches that case. aProject is left as it was on failure.
bool ARVAudioDevice::splitEventPath(const FString& aPath, FString& aProject)
{
    const std::size_t slash = aPath.find(L'/');
    if (slash == FString::npos || slash == 0)
        return false;
    aProject = aPath.substr(0, slash);
    return true;
}

bool ARVAudioDevice::loadProjectOnDemand(const FString& aProject)
{
    if (!isSoundOn())
        return false;
    // The map compares names without case, so "UI/open" and "ui/open" share one loaded project.
    if (mLoadedProjects.count(aProject) != 0)
        return true;
    // The name comes from content or scripts: it must not reach outside the
    // sound folder even though only registered names have a file.
    if (!DRX::isSafePathComponent(aProject))
        return false;
    const auto file = mProjectFiles.find(aProject);
    if (file == mProjectFiles.end())
        return false;
    FMOD::EventProject* project = nullptr;
    if (mEventSystem->load(appToUTF8(DRX::fromConfiguredPath(file->second)).c_str(), nullptr, &project) !=
            FMOD::FMOD_OK ||
        project == nullptr)
        return false;
    // Stays loaded until the device is destroyed. A failed load leaves no entry, so the next
    // request tries the file again.
    mLoadedProjects[aProject] = project;
    return true;
}

// The project must be loaded first, but the event system is then given the full path, project name
// included. Null stands for any failure, from sound off to an unknown event.
FMOD::Event* ARVAudioDevice::getEvent(const FString& aPath, unsigned aMode)
{
    FString project;
    if (!isSoundOn() || !splitEventPath(aPath, project) || !loadProjectOnDemand(project))
        return nullptr;
    FMOD::Event* event = nullptr;
    if (mEventSystem->getEvent(appToUTF8(aPath).c_str(), aMode, &event) != FMOD::FMOD_OK)
        return nullptr;
    return event;
}

bool ARVAudioDevice::validateEventName(const FString& aPath, FString& aMessage)
{
    // For "ui/" the project is "ui", and a path length of 3 equals 2 + 1, so no event name follows
    // and the path is misformatted. aMessage is not touched on success. With sound off, even a
    // well-formed path ends as "Unable to load".
    FString project;
    if (aPath.empty())
        aMessage = L"Empty SoundEventName";
    else if (!splitEventPath(aPath, project) || aPath.size() == project.size() + 1)
        aMessage = L"Misformatted SoundEventName";
    else if (getEvent(aPath, FMOD::FMOD_EVENT_INFOONLY) == nullptr)
        aMessage = L"Unable to load SoundEventName";
    else
        return true;
    return false;
}

float ARVAudioDevice::getEventLength(const FString& aPath)
{
    FMOD::Event* event = getEvent(aPath, FMOD::FMOD_EVENT_INFOONLY);
    if (event == nullptr)
        return 0.0f;
    FMOD::FMOD_EVENT_INFO info{};
    event->getInfo(nullptr, nullptr, &info);
    // The length comes in milliseconds: 2500 gives 2.5 seconds, and a negative length gives 0.
    return info.lengthms < 0 ? 0.0f : static_cast<float>(info.lengthms) * 0.001f;
}

void ARVAudioDevice::setListener(const FVector& aPosition, const FVector& aVelocity, const FVector& aForward,
                                 const FVector& aUp)
{
    if (!isSoundOn())
        return;
    // Position and velocity are scaled to metres, so 250 units become 2.5; the two directions keep
    // their length.
    const FMOD::FMOD_VECTOR position = ToSoundVector(aPosition, UnitsToMetres);
    const FMOD::FMOD_VECTOR velocity = ToSoundVector(aVelocity, UnitsToMetres);
    const FMOD::FMOD_VECTOR forward = ToSoundVector(aForward, 1.0f);
    const FMOD::FMOD_VECTOR up = ToSoundVector(aUp, 1.0f);
    mEventSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up);
}

// Stops by category rather than by component, which also reaches events that no registered
// component holds.
void ARVAudioDevice::stopAllEvents()
{
    if (!isSoundOn())
        return;
    int count = 0;
    mEventSystem->getNumCategories(&count);
    for (int i = 0; i < count; ++i)
    {
        FMOD::EventCategory* category = nullptr;
        if (mEventSystem->getCategoryByIndex(i, &category) == FMOD::FMOD_OK && category != nullptr)
            category->stopAllEvents();
    }
}

void ARVAudioDevice::addComponent(UARVAudioComponent* aComponent)
{
    checkMsg(aComponent != nullptr, "AudioComponent");
    if (aComponent == nullptr)
        return;
    // A second registration is ignored, so one removal is enough to undo it.
    if (std::find(mComponents.begin(), mComponents.end(), aComponent) != mComponents.end())
        return;
    // Registered components live while they play, with or without an owner.
    aComponent->AddToRoot();
    mComponents.push_back(aComponent);
}

void ARVAudioDevice::removeComponent(UARVAudioComponent* aComponent)
{
    checkMsg(aComponent != nullptr, "AudioComponent");
    if (aComponent == nullptr)
        return;
    // Done before the lookup, so a component that was never registered has its event stopped too.
    // The false lets the event fade out instead of cutting it off.
    if (aComponent->Event != nullptr)
        aComponent->Event->stop(false);
    const auto found = std::find(mComponents.begin(), mComponents.end(), aComponent);
    if (found == mComponents.end())
        return;
    mComponents.erase(found);
    // Last step, because the component may be garbage collected once it has lost its root. Skipped
    // for unlisted components, which this device has not rooted.
    aComponent->RemoveFromRoot();
}

UARVAudioComponent* ARVAudioDevice::createComponent(AActor* aOwner, const FString& aPath, bool aPlay,
                                                    bool aStopOnDetach)
{
    if (!isSoundOn())
        return nullptr;
    if (aOwner != nullptr)
    {
        if (aOwner->IsPendingKill())
            return nullptr;
        if (aOwner->IsA(APlayerController::StaticClass()))
            if (APawn* pawn = static_cast<APlayerController*>(aOwner)->Pawn; pawn != nullptr)
                aOwner = pawn;
    }
    UObject* outer = aOwner != nullptr ? static_cast<UObject*>(aOwner) : UObject::GetTransientOuter();
    auto* component = ConstructObject<UARVAudioComponent>(UARVAudioComponent::StaticClass(), outer);
    if (component == nullptr)
        return nullptr;
    // The flags are in place before attachTo and Play run. A caller that needs other settings
    // passes aPlay as false, changes the flags and calls Play itself, as ParticleSound::Start
    // does; bAutoDestroy is then off until the caller sets it.
    component->setEventName(aPath);
    component->bFollowOwner = aOwner != nullptr;
    component->bPlayOnAttach = false;
    component->bAutoDestroy = aPlay;
    component->bStopOnDetach = aStopOnDetach;
    component->attachTo(aOwner);
    if (aPlay)
        component->Play();
    return component;
}

void ARVAudioDevice::update()
{
    if (!isSoundOn())
        return;
    // From the last: a refresh may remove its own component.
    for (std::size_t i = mComponents.size(); i-- > 0;)
    {
        // A refresh may also remove other components. If five shrink to two while index 4 is
        // refreshed, indices 3 and 2 are skipped and the walk goes on at 1.
        if (i >= mComponents.size())
            continue;
        UARVAudioComponent* component = mComponents[i];
        if (component == nullptr)
            mComponents.erase(mComponents.begin() + static_cast<std::ptrdiff_t>(i));
        else
            component->refresh3D();
    }
    // Comes after the refreshes, so the new 3D attributes take effect in this same update.
    mEventSystem->update();
}

// The sequence has a gap: kind 13 gives 14 and kind 14 gives 16, so no kind yields 15.
int ARVAudioDevice::dspTypeOfKind(int aKind)
{
    if (aKind >= 0 && aKind <= 13)
        return aKind + 1;
    if (aKind >= 14 && aKind <= 17)
        return aKind + 2;
    return FMOD::FMOD_DSP_TYPE_UNKNOWN;
}

FMOD::DSP* ARVAudioDevice::createDSP(int aKind)
{
    if (!isSoundOn())
        return nullptr;
    FMOD::System* system = nullptr;
    mEventSystem->getSystemObject(&system);
    FMOD::DSP* dsp = nullptr;
    if (system != nullptr)
        system->createDSPByType(dspTypeOfKind(aKind), &dsp);
    if (dsp != nullptr)
        mDSPs.push_back(dsp);
    return dsp;
}

// ownsDSP compares pointers without following them, so a pointer to a unit that is already gone
// can be passed in.
void ARVAudioDevice::releaseDSP(FMOD::DSP* aDSP)
{
    // Units of an event system released before are gone with it.
    if (aDSP == nullptr || !ownsDSP(aDSP))
        return;
    // Taken off the list first, so that mDSPs holds no released unit.
    std::erase(mDSPs, aDSP);
    aDSP->release();
}

FMOD::EventCategory* ARVAudioDevice::findCategory(const FString& aName)
{
    if (!isSoundOn())
        return nullptr;
    FMOD::EventCategory* category = nullptr;
    return mEventSystem->getCategory(appToUTF8(aName).c_str(), &category) == FMOD::FMOD_OK ? category : nullptr;
}
