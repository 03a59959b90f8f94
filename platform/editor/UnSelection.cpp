/*
 * Keeps a list of picked objects without duplicates, in the order of picking, and tells the
 * listeners of each change. Changes go through Select, except that AddReferencedObjects prunes
 * destroyed actors without telling a listener. Until that prune a destroyed actor is still in the
 * list, so the queries filter through IsLive.
 */
#include "platform/editor/UnSelection.h"

#include "platform/engine/UnActor.h"

#include <algorithm>

bool USelection::IsLive(const UObject* aObject)
{
    // Only an actor can be pending kill here; any other object that is not null counts as live.
    return aObject != nullptr &&
           !(aObject->IsA(AActor::StaticClass()) && static_cast<const AActor*>(aObject)->IsPendingKill());
}

void USelection::Select(UObject* aObject, bool aSelect)
{
    if (aObject == nullptr)
        return;
    const auto found = std::find(mSelected.begin(), mSelected.end(), aObject);
    // Both sides are true for a selected object selected again, both false for an absent one taken
    // out: neither tells the listeners.
    if (aSelect == (found != mSelected.end()))
        return;
    if (aSelect)
        mSelected.push_back(aObject);
    else
        mSelected.erase(found);
    // A copy: a listener may add or remove listeners.
    const std::vector<FSelectionListener*> listeners = mListeners;
    for (FSelectionListener* listener : listeners)
        listener->ObjectSelected(*this, aObject, aSelect);
}

void USelection::DeselectAll()
{
    // Tests the list anew each round, as a listener called by Select may change it.
    while (!mSelected.empty())
        Select(mSelected.back(), false);
}

void USelection::NoteSelectionChange()
{
    const std::vector<FSelectionListener*> listeners = mListeners;
    for (FSelectionListener* listener : listeners)
        listener->SelectionChanged(*this);
}

bool USelection::IsSelected(const UObject* aObject) const
{
    return IsLive(aObject) && std::find(mSelected.begin(), mSelected.end(), aObject) != mSelected.end();
}

std::vector<UObject*> USelection::GetSelected() const
{
    std::vector<UObject*> live;
    std::copy_if(mSelected.begin(), mSelected.end(), std::back_inserter(live), &IsLive);
    return live;
}

UObject* USelection::GetTop() const
{
    // Searches from the back, so destroyed actors picked last are skipped.
    const auto found = std::find_if(mSelected.rbegin(), mSelected.rend(), &IsLive);
    return found != mSelected.rend() ? *found : nullptr;
}

void USelection::AddListener(FSelectionListener* aListener)
{
    if (aListener != nullptr && std::find(mListeners.begin(), mListeners.end(), aListener) == mListeners.end())
        mListeners.push_back(aListener);
}

void USelection::RemoveListener(FSelectionListener* aListener)
{
    std::erase(mListeners, aListener);
}

void USelection::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // A destroyed actor leaves the selection here, so the collector can free it.
    std::erase_if(mSelected, [](const UObject* aObject) { return !IsLive(aObject); });
    for (UObject* object : mSelected)
        AddReferencedObject(aObjects, object);
}
