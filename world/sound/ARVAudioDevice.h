// World-level sound. ARVAudioDevice owns the sound-event system: it starts
// it, learns the sound projects from [FMODAudio.Projects] of the engine ini
// (key = project name, value = project file under content/Sounds/), loads a
// project the first time one of its events is asked for, turns event paths
// ("<project>/<event>") into event instances, keeps the playing
// UARVAudioComponents and refreshes their 3D attributes every frame, places
// the listener and stops everything on a map change.
//
// Sound is on while the engine object exists with its bUseSound flag set
// ("nosound" and benchmark mode clear it); with sound off the device exists,
// holds no event system and every operation does nothing or returns none.
// Project names are compared without regard to case; a project name taken
// from an event path is refused unless it is a plain path component.
// The sound library's network listener for its tools is never opened.
//
// Ownership: the device is made by GetInstance and deleted by DestroyInstance
// (the engine's exit). Event instances belong to the event system; the
// device clears every component's event before it releases the system.
// Game thread only.
//
// The world/sound/ folder: this device, the audio component, the ambient
// sound actor, the sound animation notify, the matinee tracks and level
// script actions that play sounds, the engine's own sound users and the
// player controller's sound script events. The launch makes the device at
// start-up and deletes it at exit; actors, level scripts, animations and
// the body visualizations ask it to play. Game (main) thread only
// throughout.
// Layers: on the world/ floor, it may include the floors below (player/
// down to platform/); it includes common/, platform/ and the appearance's
// body-sound interface (header only, so its target links no player/
// library); never gameplay/, editor/, launch/ or tools/.
#pragma once

#include "platform/audio/FMODEventSystem.h"
#include "platform/engine/UnMath.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnCallbackDevice.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <vector>

class AActor;
class UARVAudioComponent;

class ARVAudioDevice
{
public:
    // Engine units to the sound library's metres.
    static constexpr float UnitsToMetres = 0.01f;
    static constexpr int ChannelCount = 300;
    static constexpr unsigned InitFlags = 0x80;
    // Driver capability that asks for a larger mixing buffer.
    static constexpr unsigned DspBufferCap = 0x2;
    static constexpr unsigned DspBufferLength = 1024;
    static constexpr int DspBufferCount = 10;

    static ARVAudioDevice* GetInstance();
    // The controller script's sound events and the engine classes of sound
    // (which maps and scripts name); GetInstance runs it, sound on or off.
    static void RegisterClasses();
    // The device when one exists, without making it.
    static ARVAudioDevice* Find();
    // Deletes the device and clears the instance pointer.
    static void DestroyInstance();

    ARVAudioDevice();
    virtual ~ARVAudioDevice();
    ARVAudioDevice(const ARVAudioDevice&) = delete;
    ARVAudioDevice& operator=(const ARVAudioDevice&) = delete;

    // True when the project list was read; once at start-up.
    bool loadProjects();
    // The text before the first "/" and true; false when there is none or
    // the path starts with "/".
    static bool splitEventPath(const FString& aPath, FString& aProject);
    bool loadProjectOnDemand(const FString& aProject);
    FMOD::Event* getEvent(const FString& aPath, unsigned aMode);
    // False with "Empty SoundEventName", "Misformatted SoundEventName" or
    // "Unable to load SoundEventName".
    bool validateEventName(const FString& aPath, FString& aMessage);
    // Seconds; 0 without an event or for a looping one.
    float getEventLength(const FString& aPath);
    void setListener(const FVector& aPosition, const FVector& aVelocity, const FVector& aForward, const FVector& aUp);
    void stopAllEvents();

    void addComponent(UARVAudioComponent* aComponent);
    // Stops the component's event, then takes the component out.
    void removeComponent(UARVAudioComponent* aComponent);
    const std::vector<UARVAudioComponent*>& components() const { return mComponents; }

    // A component for aPath, owned by aOwner (a player controller's pawn
    // when it has one) or by no actor; playing, and destroying itself when
    // its event ends, when aPlay is set. None with sound off or when the
    // owner is on its way out.
    UARVAudioComponent* createComponent(AActor* aOwner, const FString& aPath, bool aPlay, bool aStopOnDetach);

    // The DSP type of a level-script effect kind: k + 1 for 0 to 13, then
    // 14 to 17 give 16 to 19; anything else 0.
    static int dspTypeOfKind(int aKind);
    // A DSP unit of the kind's type from the event system; none with sound
    // off or when the type makes none.
    FMOD::DSP* createDSP(int aKind);
    // Releases a unit made by createDSP; nothing for any other, or once the
    // event system that made it is gone.
    void releaseDSP(FMOD::DSP* aDSP);
    // True for a unit made by createDSP of this device's event system.
    bool ownsDSP(const FMOD::DSP* aDSP) const { return std::find(mDSPs.begin(), mDSPs.end(), aDSP) != mDSPs.end(); }
    // The event category of that name; none with sound off or when there
    // is none.
    FMOD::EventCategory* findCategory(const FString& aName);

    // The per-frame refresh of the registered components.
    void update();

    bool isSoundOn() const;
    FMOD::EventSystem* eventSystem() const { return mEventSystem; }

private:
    struct NoCaseLess
    {
        bool operator()(const FString& aLeft, const FString& aRight) const
        {
            return std::lexicographical_compare(aLeft.begin(), aLeft.end(), aRight.begin(), aRight.end(),
                                                [](wchar_t a, wchar_t b) { return std::towlower(a) < std::towlower(b); });
        }
    };

    // A map change (the engine's level removal before each map load) stops
    // every event.
    struct MapChangeListener final : FCallbackEventDevice
    {
        explicit MapChangeListener(ARVAudioDevice& aDevice) : mDevice(aDevice) {}
        void Send(ECallbackEventType aType) override;
        void Send(ECallbackEventType aType, UObject* aObject) override;
        ARVAudioDevice& mDevice;
    };

    FMOD::EventSystem* mEventSystem = nullptr;
    MapChangeListener mMapChange{*this};
    std::vector<UARVAudioComponent*> mComponents;
    std::map<FString, FString, NoCaseLess> mProjectFiles;
    std::map<FString, FMOD::EventProject*, NoCaseLess> mLoadedProjects;
    std::vector<FMOD::DSP*> mDSPs;
};

FMOD::FMOD_VECTOR ToSoundVector(const FVector& aVector, float aScale);
