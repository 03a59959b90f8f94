// The layer dialog's actor pick: while it picks, the next change of the
// editor's selection that leaves an actor on top (a click on an actor in a
// level viewport selects it) hands that actor to the pick's callback and
// ends the pick; a change that leaves no actor (a click on empty space)
// keeps it waiting. Main thread only.
#pragma once

#include "platform/editor/UnSelection.h"

#include <functional>

class AActor;

class MinimapActorPick final : public FSelectionListener
{
public:
    using FPicked = std::function<void(const AActor& aActor)>;

    explicit MinimapActorPick(USelection& aSelection);
    ~MinimapActorPick() override;
    MinimapActorPick(const MinimapActorPick&) = delete;
    MinimapActorPick& operator=(const MinimapActorPick&) = delete;

    // A new pick replaces one under way.
    void start(FPicked aPicked);
    void cancel() { mPicked = nullptr; }
    bool isPicking() const { return static_cast<bool>(mPicked); }

    void SelectionChanged(USelection& aSelection) override;

private:
    USelection& mSelection;
    FPicked mPicked;
};
