// The scripted player's look at the engine's effects (ScriptedPlayer.h):
// Shock Field's field of particles where it came down, and the base ring's
// opening (its portal grown, its burst, the crates beside it knocked over,
// what sounded), each on a screenshot.
#include "tools/autoplay/ScriptedPlayer.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnEmitter.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"
#include "platform/os/OSTime.h"
#include "tools/autoplay/ScriptedLooks.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/ARVEngineSounds.h"
#include "world/sound/UARVAudioComponent.h"

#include <algorithm>
#include <set>
#include <string>

namespace
{
    using namespace ScriptedLooks;

    // Seconds a field or a ring may take to show before the shot is taken
    // and the wait said in the log (the ring's dial runs its glyphs first).
    constexpr double FieldSeconds = 5.0;
    constexpr double RingOpenSeconds = 15.0;
    // Particles that make a field seen (it spawns 80 a second).
    constexpr std::size_t FieldParticles = 20;
    // Engine units within which the crates count as lying on the ground.
    constexpr float OnTheGround = 20.0f;

    template <class T>
    std::vector<T*> WorldActors()
    {
        std::vector<T*> found;
        ULevel* level = GWorld != nullptr ? ULevel::GetPersistentLevel(GWorld) : nullptr;
        for (AActor* actor : level != nullptr ? level->GetActors() : std::vector<AActor*>())
            if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(T::StaticClass()))
                found.push_back(static_cast<T*>(actor));
        return found;
    }

    std::size_t EmitterParticles()
    {
        std::size_t most = 0;
        for (const AEmitter* emitter : WorldActors<AEmitter>())
            if (emitter->ParticleSystemComponent != nullptr)
                most = std::max(most, emitter->ParticleSystemComponent->CountParticles());
        return most;
    }

    const AActor* Portal()
    {
        for (const AActor* actor : WorldActors<AActor>())
        {
            const std::wstring& name = actor->GetName();
            if (name.rfind(L"Arcway_", 0) == 0 && name.size() > 7 && name.ends_with(L"_Portal"))
                return actor;
        }
        return nullptr;
    }

    // The sound events the device has started, each once, in order of name.
    std::string SoundsStarted()
    {
        std::set<std::wstring> names;
        if (ARVAudioDevice* device = ARVAudioDevice::Find())
            for (const UARVAudioComponent* component : device->components())
                if (component != nullptr && component->bStarted)
                    names.insert(component->SoundEventName);
        std::string text;
        for (const std::wstring& name : names)
            text += (text.empty() ? "" : ", ") + appToUTF8(name);
        return text.empty() ? "nothing" : text;
    }
}

void ScriptedPlayer::addShockFieldShot()
{
    auto began = std::make_shared<double>(-1.0);
    add("Shock Field's field shows",
        [began] {
            if (*began < 0.0)
                *began = OS::Seconds();
            return EmitterParticles() >= FieldParticles || OS::Seconds() - *began >= FieldSeconds;
        },
        [this](std::string&) {
            debugf("Autoplay", "The shock field shows %zu particles", EmitterParticles());
            screenshot("ShockField", "Shock Field's field");
            return true;
        },
        ScreenshotSettleFrames);
}

void ScriptedPlayer::addRingOpenShot()
{
    add("The ring opens",
        [this] {
            const AActor* portal = Portal();
            return crossingBegan() || (portal != nullptr && portal->DrawScale >= 0.99f) ||
                   OS::Seconds() - mDialledAt >= RingOpenSeconds;
        },
        [this](std::string&) {
            if (crossingBegan())
                return true;
            const AActor* portal = Portal();
            if (portal == nullptr || portal->DrawScale < 0.99f)
                debugf("Autoplay", "The ring's portal did not open within %.0f s", RingOpenSeconds);
            else
                debugf("Autoplay", "The ring's portal is open");
            const std::vector<AKActor*> crates = WorldActors<AKActor>();
            float lowest = 1.0e9f;
            for (const AKActor* crate : crates)
                lowest = std::min(lowest, crate->Location.Z);
            const auto down = std::count_if(crates.begin(), crates.end(),
                                            [lowest](const AKActor* aCrate) { return aCrate->Location.Z - lowest < OnTheGround; });
            debugf("Autoplay", "The crates beside the ring: %zu of %zu on the ground", static_cast<std::size_t>(down),
                   crates.size());
            debugf("Autoplay", "The open ring's sounds: %s", SoundsStarted().c_str());
            screenshot("RingOpen", "the ring open");
            return true;
        },
        ScreenshotSettleFrames);
}
