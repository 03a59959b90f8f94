#include "editor/minimap/MinimapActorPick.h"

#include "platform/engine/UnActor.h"

MinimapActorPick::MinimapActorPick(USelection& aSelection) : mSelection(aSelection)
{
    mSelection.AddListener(this);
}

MinimapActorPick::~MinimapActorPick()
{
    mSelection.RemoveListener(this);
}

void MinimapActorPick::start(FPicked aPicked)
{
    mPicked = std::move(aPicked);
}

void MinimapActorPick::SelectionChanged(USelection& aSelection)
{
    if (!mPicked)
        return;
    UObject* top = aSelection.GetTop();
    if (top == nullptr || !top->IsA(AActor::StaticClass()))
        return;
    // Ended first: the callback may start the next pick.
    const FPicked picked = std::move(mPicked);
    mPicked = nullptr;
    picked(*static_cast<AActor*>(top));
}
