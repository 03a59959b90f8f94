// The editor's mode tools: every editor mode by id, which is current, and
// the switch between them that the selection drives. Subject folders
// register the factories of their modes before the editor engine is made;
// Init makes the default mode and then theirs, in registration order, and
// subscribes to the selection's two notifications.
//
// The current mode is UUnrealEdEngine::CurrentMode (null counts as the
// default mode). Switching exits the old mode and enters the new one.
// Selection rule: while the current mode claims actors (FEdMode::ClaimsActor)
// it stays as long as one selected live actor is claimed, else the default
// mode returns; in any other mode but interpolation editing, selecting an
// actor that a mode claims enters that mode. Main thread only.
#pragma once

#include "platform/editor/UnEdMode.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnMath.h"

#include <cstdint>
#include <memory>
#include <vector>

class UUnrealEdEngine;

// Told after the current mode changed (aOld exited, aNew entered; either may
// be null: no mode, as before the first switch or after Shutdown). The
// editor frame lays itself out again here when the modes' bars differ.
class FModeChangeListener
{
public:
    virtual ~FModeChangeListener() = default;
    virtual void CurrentModeChanged(FEdMode* aOld, FEdMode* aNew) = 0;
};

class FEditorModeTools final : public FSelectionListener
{
public:
    using FModeFactory = std::unique_ptr<FEdMode> (*)(UUnrealEdEngine& aEditor);
    // Once per factory, before the editor engine's Init.
    static void RegisterMode(FModeFactory aFactory);

    explicit FEditorModeTools(UUnrealEdEngine& aEditor) : mEditor(aEditor) {}
    ~FEditorModeTools() override;
    FEditorModeTools(const FEditorModeTools&) = delete;
    FEditorModeTools& operator=(const FEditorModeTools&) = delete;

    // The modes made and subscribed (once; later calls do nothing).
    void Init();
    // The current mode exited, the subscription dropped, the modes gone.
    void Shutdown();

    FEdMode* FindMode(std::int32_t aId) const;
    // Exits the current mode and enters mode aId; false (nothing changes)
    // for an id no mode has.
    bool ActivateMode(std::int32_t aId);
    // Exits the current mode and enters aMode: one of these tools' or one
    // the editor keeps itself (terrain editing), or none for null. The
    // listeners hear every change.
    void SetCurrentMode(FEdMode* aMode);
    std::int32_t GetCurrentModeID() const;
    FEdMode* GetCurrentMode() const;
    const std::vector<std::unique_ptr<FEdMode>>& GetModes() const { return mModes; }

    // Not owned; a listener removes itself before it goes. Adding one twice adds nothing.
    void AddModeListener(FModeChangeListener* aListener);
    void RemoveModeListener(FModeChangeListener* aListener);

    // What dragging the transform widget does (the toolbar's Translate, Rotate, Scale).
    EWidgetMode WidgetMode = EWidgetMode::Translate;
    // Where the widget and new actors pivot: the last selected actor's place.
    FVector PivotLocation;
    FVector SnappedLocation;

    void ObjectSelected(USelection& aSelection, UObject* aObject, bool aSelected) override;
    void SelectionChanged(USelection& aSelection) override;

private:
    void OnSelectionNotify(USelection& aSelection, UObject* aObject);
    void NotifyModeChanged(FEdMode* aOld, FEdMode* aNew);

    UUnrealEdEngine& mEditor;
    std::vector<std::unique_ptr<FEdMode>> mModes;
    USelection* mSubscribed = nullptr;
    std::vector<FModeChangeListener*> mModeListeners;
};
