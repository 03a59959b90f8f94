/*
 * Starts movie sounds as audio components and hands each one back as the manager's opaque handle,
 * which is only the component's address cast to another type. Stop, key-off and parameter calls
 * cast it straight back and use it unchecked, so a caller holding a handle over time must ask
 * isSoundAlive first.
 */
#include "world/MovieWorldHost.h"

#include "common/DRXString.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/LevelScripting.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/UARVAudioComponent.h"

#include <algorithm>

namespace
{
    // The token the manager keeps is the component itself.
    UARVAudioComponent& ComponentOf(ExternalWindowGameHost::Sound& aSound)
    {
        return *reinterpret_cast<UARVAudioComponent*>(&aSound);
    }
}

void MovieWorldHost::Install()
{
    // A function-local static, so the pointer handed to the manager stays good until the program
    // exits.
    static MovieWorldHost host;
    ARVExternalWindowManager::GetInstance().setGameHost(&host);
}

void MovieWorldHost::fireConsoleEvent(const std::string& aName)
{
    FireConsoleEvents(aName);
}

ExternalWindowGameHost::Sound* MovieWorldHost::playSound(const std::string& aEventName)
{
    ARVAudioDevice* device = ARVAudioDevice::Find();
    const ULevel* level = ULevel::GetCurrent();
    if (device == nullptr || level == nullptr || aEventName.empty())
        return nullptr;
    UARVAudioComponent* component =
        device->createComponent(level->GetWorldInfo(), DRX::widen(aEventName), true, false);
    // Three outcomes: no component, a component without an event, and a playing one; only the last
    // yields a handle.
    if (component == nullptr)
        return nullptr;
    if (component->Event == nullptr)
    {
        // An unknown event: nothing plays, and the component goes at once.
        component->destroyIfAutoDestroy();
        return nullptr;
    }
    return reinterpret_cast<Sound*>(component);
}

bool MovieWorldHost::isSoundAlive(const Sound* aSound) const
{
    const ARVAudioDevice* device = ARVAudioDevice::Find();
    if (device == nullptr || !device->isSoundOn() || aSound == nullptr)
        return false;
    // From the end, as the device's newest components are there.
    const std::vector<UARVAudioComponent*>& live = device->components();
    // Compares addresses only and never reads through the handle, so asking about a component
    // already destroyed is allowed.
    return std::find(live.rbegin(), live.rend(), reinterpret_cast<const UARVAudioComponent*>(aSound)) != live.rend();
}

void MovieWorldHost::stopSound(Sound& aSound)
{
    ComponentOf(aSound).execStop();
}

void MovieWorldHost::keyOffSound(Sound& aSound, const std::string& aParameter)
{
    ComponentOf(aSound).keyOffParameter(DRX::widen(aParameter));
}

void MovieWorldHost::updateSound(Sound& aSound, const std::string& aParameter, float aValue)
{
    ComponentOf(aSound).setParameter(DRX::widen(aParameter), aValue);
}
