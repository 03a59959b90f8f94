// How the appearance makes and plays a body part's sound: through the
// world's sound, which stands above the appearance and installs itself with
// its device (ARVAudioDevice). Without a host (no device) a body part's
// sound cannot be made, and its appearance fails with the reason. Main
// thread only, as the visualize pass is.
#pragma once

#include "platform/engine/Core.h"

class UActorComponent;

class FBodySoundHost
{
public:
    virtual ~FBodySoundHost() = default;
    // A component for aEventName that follows its owner and stops when
    // detached, not playing yet; null when none can be made.
    virtual UActorComponent* MakeSound(const FString& aEventName) = 0;
    // Starts a sound MakeSound made, once it is attached.
    virtual void Play(UActorComponent& aSound) = 0;

    // The installed host; null when there is none. Header only, so the
    // world's sound installs it without linking the appearance.
    static FBodySoundHost* Get() { return sHost; }
    // aHost serves from now on (null: none); not owned.
    static void Install(FBodySoundHost* aHost) { sHost = aHost; }

private:
    static inline FBodySoundHost* sHost = nullptr;
};
