/*
 * Builds a text snapshot of the world's actors and turns picked rows back into an editor
 * selection. PopulateGrid asks Lists about every actor and stores the passing ones with MakeRow.
 * SelectGridActors takes indexes into those same rows, checks their actors against the live world,
 * selects them and hands them to FocusCameraOnActors. The rows hold plain actor pointers, so they
 * need a refill after the world changes.
 */
#include "editor/scene/SceneManager.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnBrush.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecActors.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <set>

namespace
{
    // The camera stands this many times the framed box's radius beyond the
    // distance at which the box just fills the view, so that it is seen whole.
    constexpr float FocusMargin = 1.5f;
    constexpr float Pi = 3.14159265f;

    FString Name(const UObject* aObject)
    {
        return aObject != nullptr ? aObject->GetName() : FString();
    }

    // The map the actor is saved into: its level's package (a chunk map's
    // for a chunk's actor). Actors are made in the transient package, so
    // their outer says nothing of where they are saved.
    FString PackageName(const AActor& aActor)
    {
        const ULevel* level = aActor.GetLevel();
        return level != nullptr && level->Package != nullptr ? level->Package->GetName() : FString();
    }

    FString LocationText(const FVector& aLocation)
    {
        wchar_t text[96];
        std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%.2f, %.2f, %.2f", static_cast<double>(aLocation.X),
                      static_cast<double>(aLocation.Y), static_cast<double>(aLocation.Z));
        return text;
    }

    // The texts stand in the order of ColumnKeys, so a column added or moved must change in both
    // places. They are copies: a later move or rename of the actor shows only after the next
    // refill.
    FSceneManager::FRow MakeRow(AActor& aActor)
    {
        // Groups, Kismet and Layer: this editor has none of them, so they stay empty.
        return {&aActor,
                {aActor.GetName(), aActor.Tag.ToString(), aActor.GetClass()->GetName(), FString(), Name(aActor.Base),
                 FString(), LocationText(aActor.Location), PackageName(aActor), FString()}};
    }
}

const std::array<const wchar_t*, FSceneManager::ColumnCount> FSceneManager::ColumnKeys{
    L"Actor", L"Tag", L"Type", L"Groups", L"AttachmentBase", L"Kismet", L"Location", L"Package", L"Layer"};

void FSceneManager::OnPlacebenchIdEnter()
{
    SpawnPoints.EnterPlacebenchId();
    PopulateGrid();
}

void FSceneManager::OnSystemIdEnter()
{
    SpawnPoints.EnterSystemId();
    PopulateGrid();
}

void FSceneManager::OnAnnotationEnter()
{
    SpawnPoints.EnterAnnotation();
    PopulateGrid();
}

bool FSceneManager::Lists(const AActor& aActor) const
{
    // IsA lets subclasses through as well, so choosing a base class also lists actors of the
    // classes derived from it.
    if (TypeFilter != nullptr && !aActor.IsA(TypeFilter))
        return false;
    if (!ContainsIgnoringCase(aActor.GetName(), NameFilter))
        return false;
    // Brushes stay hidden even when the type filter names a brush class, unless they are switched
    // on.
    if (!bShowBrushes && aActor.IsA(ABrush::StaticClass()))
        return false;
    return SpawnPoints.Lists(aActor);
}

void FSceneManager::PopulateGrid()
{
    mRows.clear();
    if (GWorld == nullptr)
        return;
    for (FActorIterator it(*GWorld); it; ++it)
        if (Lists(**it))
            mRows.push_back(MakeRow(**it));
}

std::vector<UClass*> FSceneManager::GetActorClasses() const
{
    std::vector<UClass*> classes;
    if (GWorld == nullptr)
        return classes;
    // Filters play no part here, so the type list keeps offering classes that the grid now hides.
    // Only the actors' exact classes are gathered, not their bases.
    for (FActorIterator it(*GWorld); it; ++it)
        if (std::find(classes.begin(), classes.end(), it->GetClass()) == classes.end())
            classes.push_back(it->GetClass());
    std::sort(classes.begin(), classes.end(), [](UClass* aA, UClass* aB) { return aA->GetName() < aB->GetName(); });
    return classes;
}

// Compares addresses only and never reads aActor, which may point to an actor that no longer
// exists.
bool FSceneManager::IsInWorld(const AActor* aActor) const
{
    if (GWorld == nullptr)
        return false;
    for (FActorIterator it(*GWorld); it; ++it)
        if (*it == aActor)
            return true;
    return false;
}

void FSceneManager::SelectGridActors(const std::vector<std::size_t>& aPickedRows)
{
    std::vector<AActor*> picked;
    for (std::size_t row : aPickedRows)
        if (row < mRows.size() && IsInWorld(mRows[row].Actor))
            picked.push_back(mRows[row].Actor);
    // With nothing left to pick, the current selection and the camera stay as they are.
    if (picked.empty())
        return;
    USelection& selection = mEditor.GetSelectedActors();
    selection.DeselectAll();
    std::vector<AActor*> taken;
    for (AActor* actor : picked)
    {
        AActor* take = actor;
        if (actor->IsA(AARVSpecSpawnPoint::StaticClass()))
        {
            auto* point = static_cast<AARVSpecSpawnPoint*>(actor);
            if (point->OwningSpawnSet != nullptr && point->OwningSpawnSet->IsA(AARVRegion::StaticClass()))
            {
                auto* set = static_cast<AARVRegion*>(point->OwningSpawnSet);
                UARVRegionComponent* component = set->GetRegionComponent();
                component->CurrentPointIndex = point->PointIndex;
                // Rewrites the flag on every point, so when two points of one set are picked the
                // later row wins: picking point 2 and then point 5 leaves only 5 selected.
                for (std::size_t index = 0; index < component->Points.size(); ++index)
                    component->Points[index].bSelected = static_cast<std::int32_t>(index) == point->PointIndex;
                take = set;
            }
        }
        selection.Select(take);
        taken.push_back(take);
    }
    selection.NoteSelectionChange();
    FocusCameraOnActors(mEditor, taken);
}

void FSceneManager::OnRowsPicked(const std::vector<std::size_t>& aPickedRows)
{
    if (bAutoFocus)
        SelectGridActors(aPickedRows);
}

void FocusCameraOnActors(UUnrealEdEngine& aEditor, const std::vector<AActor*>& aActors)
{
    FBox box;
    for (const AActor* actor : aActors)
        box += appEditorActorBounds(*actor);
    if (!box.IsValid)
        return;
    // The floor keeps an actor with a tiny box from pulling the camera right up to it.
    const float radius = std::max(box.GetExtent().Size(), FEditorViewportClient::IconRadius);
    // A lens outside 1 to 170 degrees would put the camera at infinity or inside the box.
    const float halfAngle = std::clamp(aEditor.Camera.FOV, 1.0f, 170.0f) * 0.5f * Pi / 180.0f;
    // With a 90 degree lens and a radius of 100 the half angle is 45 degrees, its tangent 1, and
    // the camera stands 150 units from the centre.
    const float distance = radius / std::tan(halfAngle) * FocusMargin;
    aEditor.Camera.Location = box.GetCenter() - aEditor.Camera.Rotation.Vector() * distance;
}
