/*
 * Owns the editor's modes and moves the engine's CurrentMode between them. Init builds the modes
 * from the registered factories and subscribes to the selection; both selection notifications then
 * meet in OnSelectionNotify, which updates the pivot and may switch modes. Switches made through
 * ActivateMode end in SetCurrentMode, which exits, enters and then tells the listeners. Shutdown
 * undoes Init and must run while the modes still exist, since listeners receive the old mode.
 */
#include "platform/editor/UnEdModeTools.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnActor.h"

#include <algorithm>

namespace
{
    // The list is made on first use, so a factory may register during static initialisation,
    // whatever the order of the source files.
    std::vector<FEditorModeTools::FModeFactory>& ModeFactories()
    {
        static std::vector<FEditorModeTools::FModeFactory> factories;
        return factories;
    }

    // The default mode: the camera, click selection and the widget's moves
    // of the selected actors, which the viewport does itself.
    class FEdModeDefault final : public FEdMode
    {
    public:
        FEdModeDefault() : FEdMode(EM_Default, L"Default") {}
    };

    // Fails for null, for an object that is no actor and for an actor just deselected. Callers
    // rely on it before they cast the object to AActor without a check.
    bool IsLiveSelected(const USelection& aSelection, const UObject* aObject)
    {
        const auto* actor = dynamic_cast<const AActor*>(aObject);
        return actor != nullptr && !actor->IsPendingKill() && aSelection.IsSelected(actor);
    }
}

void FEditorModeTools::RegisterMode(FModeFactory aFactory)
{
    std::vector<FModeFactory>& factories = ModeFactories();
    // A folder registered again (each test host registers anew) adds nothing.
    if (aFactory != nullptr && std::find(factories.begin(), factories.end(), aFactory) == factories.end())
        factories.push_back(aFactory);
}

FEditorModeTools::~FEditorModeTools()
{
    // After an explicit Shutdown this finds no subscription and no modes, and does nothing.
    Shutdown();
}

void FEditorModeTools::Init()
{
    if (!mModes.empty())
        return;
    mModes.push_back(std::make_unique<FEdModeDefault>());
    // A factory may return null to add no mode. The first mode with an id keeps it, so none can
    // displace the default mode, which is already in the list.
    for (FModeFactory factory : ModeFactories())
        if (std::unique_ptr<FEdMode> mode = factory(mEditor); mode != nullptr && FindMode(mode->GetID()) == nullptr)
            mModes.push_back(std::move(mode));
    mSubscribed = &mEditor.GetSelectedActors();
    mSubscribed->AddListener(this);
}

void FEditorModeTools::Shutdown()
{
    // The subscription goes first, so a selection change made while a mode exits no longer
    // switches modes here.
    if (mSubscribed != nullptr)
    {
        mSubscribed->RemoveListener(this);
        mSubscribed = nullptr;
    }
    // Only a mode owned here is exited; one the editor keeps itself stays current. The mode is
    // destroyed after the loop, so listeners still get a valid old pointer.
    for (const std::unique_ptr<FEdMode>& mode : mModes)
        if (mEditor.CurrentMode == mode.get())
        {
            mode->Exit();
            mEditor.CurrentMode = nullptr;
            NotifyModeChanged(mode.get(), nullptr);
        }
    mModes.clear();
}

FEdMode* FEditorModeTools::FindMode(std::int32_t aId) const
{
    for (const std::unique_ptr<FEdMode>& mode : mModes)
        if (mode->GetID() == aId)
            return mode.get();
    return nullptr;
}

bool FEditorModeTools::ActivateMode(std::int32_t aId)
{
    FEdMode* mode = FindMode(aId);
    if (mode == nullptr)
        return false;
    SetCurrentMode(mode);
    return true;
}

void FEditorModeTools::SetCurrentMode(FEdMode* aMode)
{
    // Choosing the current mode again runs neither Exit nor Enter. From null to the default mode
    // is a real change, although GetCurrentModeID gives EM_Default for both.
    if (mEditor.CurrentMode == aMode)
        return;
    FEdMode* old = mEditor.CurrentMode;
    if (old != nullptr)
        old->Exit();
    // Set before Enter, so code that Enter calls already sees the new mode as current.
    mEditor.CurrentMode = aMode;
    if (aMode != nullptr)
        aMode->Enter();
    NotifyModeChanged(old, aMode);
}

void FEditorModeTools::AddModeListener(FModeChangeListener* aListener)
{
    if (aListener != nullptr && std::find(mModeListeners.begin(), mModeListeners.end(), aListener) == mModeListeners.end())
        mModeListeners.push_back(aListener);
}

void FEditorModeTools::RemoveModeListener(FModeChangeListener* aListener)
{
    std::erase(mModeListeners, aListener);
}

void FEditorModeTools::NotifyModeChanged(FEdMode* aOld, FEdMode* aNew)
{
    // A copy: a listener may remove itself while it is told.
    const std::vector<FModeChangeListener*> listeners = mModeListeners;
    // The lookup in the live list skips a listener that an earlier one removed in this round; one
    // added meanwhile waits for the next change.
    for (FModeChangeListener* listener : listeners)
        if (std::find(mModeListeners.begin(), mModeListeners.end(), listener) != mModeListeners.end())
            listener->CurrentModeChanged(aOld, aNew);
}

std::int32_t FEditorModeTools::GetCurrentModeID() const
{
    return mEditor.CurrentMode != nullptr ? mEditor.CurrentMode->GetID() : EM_Default;
}

FEdMode* FEditorModeTools::GetCurrentMode() const
{
    // Null before Init and after Shutdown, when no default mode exists to fall back on.
    return mEditor.CurrentMode != nullptr ? mEditor.CurrentMode : FindMode(EM_Default);
}

void FEditorModeTools::ObjectSelected(USelection& aSelection, UObject* aObject, bool)
{
    OnSelectionNotify(aSelection, aObject);
}

void FEditorModeTools::SelectionChanged(USelection& aSelection)
{
    OnSelectionNotify(aSelection, nullptr);
}

void FEditorModeTools::OnSelectionNotify(USelection& aSelection, UObject* aObject)
{
    // Done ahead of the mode checks, so the pivot follows the selection during interpolation
    // editing too.
    if (IsLiveSelected(aSelection, aObject))
        PivotLocation = SnappedLocation = static_cast<AActor*>(aObject)->Location;
    if (GetCurrentModeID() == EM_InterpEdit)
        return;
    if (FEdMode* current = mEditor.CurrentMode; current != nullptr && current->FollowsSelection())
    {
        // The whole selection is searched, not just aObject: with two claimed actors selected,
        // deselecting one keeps the mode.
        for (AActor* actor : aSelection.GetSelectedOf<AActor>())
            if (!actor->IsPendingKill() && current->ClaimsActor(*actor))
                return;
        ActivateMode(EM_Default);
        return;
    }
    if (!IsLiveSelected(aSelection, aObject))
        return;
    // Where several modes claim the actor, the one registered first is entered.
    for (const std::unique_ptr<FEdMode>& mode : mModes)
        if (mode->FollowsSelection() && mode->ClaimsActor(*static_cast<AActor*>(aObject)))
        {
            ActivateMode(mode->GetID());
            return;
        }
}
