// The layer dialog's actor pick, a mode of the level viewport: while it
// picks, a left click on an actor hands that actor to the pick and ends it
// without selecting anything; a click on empty space keeps it waiting.
// Ending any other way (cancelled, another pick started, another mode
// entered) tells the pick with no actor. The mode that was current before
// the pick returns when it ends. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

class AActor;
class UUnrealEdEngine;

class MinimapActorPick final
{
public:
    // Past the engine's mode ids (0 to 7), with room for it to add more.
    static constexpr std::int32_t ModeId = 100;
    // aActor: the picked actor; null when the pick ended without one.
    using FEnded = std::function<void(const AActor* aActor)>;

    explicit MinimapActorPick(UUnrealEdEngine& aEditor) : mEditor(aEditor) {}
    // A pick under way ends without telling anyone: its owner is going.
    ~MinimapActorPick();
    MinimapActorPick(const MinimapActorPick&) = delete;
    MinimapActorPick& operator=(const MinimapActorPick&) = delete;

    // Enters the pick mode; a pick under way (this one's or another's) ends
    // first. False when the editor has no pick mode.
    bool start(FEnded aEnded);
    void cancel();
    bool isPicking() const;

private:
    UUnrealEdEngine& mEditor;
};
