// The scene manager's model: the actors of the world's loaded levels as the
// rows of a grid of nine columns, narrowed by the browser's filters (actor
// type, a part of the name, brushes shown or not) and the spawn-point
// filter, and the selection of picked rows, which frames them in the view.
//
// A picked spawn point of a spawn set selects its set instead, with that
// point as the set's current and only selected point. Rows are refilled by
// PopulateGrid; a picked row whose actor has left the world since is passed
// over. The wx window (WxSceneManager) is a view on it. Main thread only.
#pragma once

#include "editor/scene/SpawnPointFilter.h"
#include "platform/engine/Core.h"

#include <array>
#include <cstddef>
#include <vector>

class AActor;
class UClass;
class UUnrealEdEngine;

class FSceneManager
{
public:
    static constexpr std::size_t ColumnCount = 9;
    // The columns' titles: keys of the "UnrealEd" localisation.
    static const std::array<const wchar_t*, ColumnCount> ColumnKeys;

    struct FRow
    {
        AActor* Actor = nullptr;
        std::array<FString, ColumnCount> Columns;
    };

    explicit FSceneManager(UUnrealEdEngine& aEditor) : mEditor(aEditor) {}

    // The browser's own filters: null lists every class.
    UClass* TypeFilter = nullptr;
    FString NameFilter;
    bool bShowBrushes = false;
    // Picking rows selects them at once.
    bool bAutoFocus = false;
    FSpawnPointFilter SpawnPoints;

    // Enter in one of the three spawn-point boxes: its value stored, the grid refilled.
    void OnPlacebenchIdEnter();
    void OnSystemIdEnter();
    void OnAnnotationEnter();

    // The rows of the current world's loaded levels that pass every filter.
    void PopulateGrid();
    const std::vector<FRow>& GetRows() const { return mRows; }
    // The classes of the loaded levels' actors, by name: the type list.
    std::vector<UClass*> GetActorClasses() const;

    // The Focus button: the picked rows' actors (spawn points of a set as
    // their set) become the selection and the camera frames them.
    void SelectGridActors(const std::vector<std::size_t>& aPickedRows);
    // A range of rows picked in the grid: selected at once with AutoFocus.
    void OnRowsPicked(const std::vector<std::size_t>& aPickedRows);

private:
    bool Lists(const AActor& aActor) const;
    bool IsInWorld(const AActor* aActor) const;

    UUnrealEdEngine& mEditor;
    std::vector<FRow> mRows;
};

// Moves the editor's camera, keeping its direction, so that the view frames aActors.
void FocusCameraOnActors(UUnrealEdEngine& aEditor, const std::vector<AActor*>& aActors);
