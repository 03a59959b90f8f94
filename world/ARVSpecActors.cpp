/*
 * Ties editor actors and regions to content records by id, and collects on the world the ids of
 * records whose actors were deleted. Destroyed adds an id to the matching list, and
 * PostEditChangeProperty takes it out again when the actor is edited or restored. Spawn points and
 * spawn sets refer to each other: a point imports its set's name and looks it up in PostBeginPlay,
 * while the set's own PostBeginPlay links the points attached to it. Refreshing a region's
 * components also moves its attached actors and point labels, so code that changes points must end
 * in ForceUpdateComponents.
 */
#include "world/ARVSpecActors.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVPointTextComponent.h"
#include "world/ARVSpecId.h"

#include <algorithm>

namespace
{
    // Id 0 means no record and is never stored. Adding 7 to a list that holds 7 leaves one entry,
    // which is why RemoveFirst need erase only one.
    void AddOnce(std::vector<std::uint64_t>& aList, std::uint64_t aId)
    {
        if (aId != 0 && std::find(aList.begin(), aList.end(), aId) == aList.end())
            aList.push_back(aId);
    }

    // An id that is not in the list, 0 included, leaves the list as it is.
    void RemoveFirst(std::vector<std::uint64_t>& aList, std::uint64_t aId)
    {
        const auto found = std::find(aList.begin(), aList.end(), aId);
        if (found != aList.end())
            aList.erase(found);
    }

    // Empty text passes, since all_of holds for an empty range; callers that need a value test for
    // empty themselves. Signs, spaces and hex fail: "-1", " 42" and "0x2A" are all refused. The
    // size of the number is not checked here.
    bool IsIdText(const FString& aText)
    {
        return std::all_of(aText.begin(), aText.end(), [](wchar_t aChar) { return aChar >= L'0' && aChar <= L'9'; });
    }

    // "SpecId" for both families: digits only, empty for no record.
    bool ImportSpecId(const FString& aValue, FString& aSpecId)
    {
        // Refused text leaves the previous id in place.
        if (!IsIdText(aValue))
            return false;
        aSpecId = aValue;
        return true;
    }

    FString BadValue(const FString& aKey, const FString& aValue)
    {
        return L"bad value '" + aValue + L"' of property '" + aKey + L"'";
    }
}

std::uint64_t AARVSpecActor::getSpecId() const
{
    return ParseSpecId(SpecId);
}

void AARVSpecActor::setSpecId(std::uint64_t aId)
{
    SpecId = FormatSpecId(aId);
}

// The two flags are kept opposite, so a record that may not be edited cannot be deleted either.
// Change them through here, not one at a time.
void AARVSpecActor::SetEditable(bool aEditable)
{
    bEditable = aEditable;
    bNoDelete = !aEditable;
}

// An unknown key returns straight from the base class, so the base's error text is not replaced by
// the one built below. SpawnSetName accepts any text.
bool AARVSpecActor::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    bool parsed = true;
    if (aKey == L"SpecId")
        parsed = ImportSpecId(aValue, SpecId);
    else if (aKey == L"SpecModified")
        parsed = MapValue::ParseBool(aValue, bSpecModified);
    else if (aKey == L"SpawnSetName")
        SpawnSetName = aValue;
    else
        return Super::ImportProperty(aKey, aValue, aError);
    if (!parsed)
        aError = BadValue(aKey, aValue);
    return parsed;
}

void AARVSpecActor::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    if (!SpecId.empty())
        aProperties.emplace_back(L"SpecId", SpecId);
    // Only values that differ from the empty state are written, so an actor without a record adds
    // no lines of its own to the map.
    if (bSpecModified)
        aProperties.emplace_back(L"SpecModified", MapValue::Bool(true));
    if (!SpawnSetName.empty())
        aProperties.emplace_back(L"SpawnSetName", SpawnSetName);
}

void AARVSpecActor::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, DisplayComponent);
}

void AARVSpecSpawnPoint::PostBeginPlay()
{
    Super::PostBeginPlay();
    if (!mPendingOwner.empty())
    {
        // The set is looked up by name and class within the point's own outer, so it must have
        // been spawned by now. If none is found the owner stays null, and the name is cleared
        // either way, so there is no second search.
        OwningSpawnSet = static_cast<AActor*>(StaticFindObject(AARVSpecSpawnSet::StaticClass(), GetOuter(),
                                                               FName(mPendingOwner)));
        mPendingOwner.clear();
    }
    // Spawn points are editor objects: the game neither draws them nor
    // loads the editor's mesh for them.
    if (!GIsEditor || DisplayComponent != nullptr)
        return;
    // With no real mesh no component is made, and as DisplayComponent stays null a later call may
    // try again.
    UStaticMesh* sphere = appLoadStaticMesh(L"EditorMeshes.TexPropSphere");
    if (sphere == nullptr || sphere->bPlaceholder)
        return;
    DisplayComponent = ConstructObject<UStaticMeshComponent>(UStaticMeshComponent::StaticClass(), this);
    DisplayComponent->SetStaticMesh(sphere);
    AttachComponent(DisplayComponent);
}

void AARVSpecSpawnPoint::PostEditMove(bool aFinished)
{
    // Every editor move puts the scale back to one half, before the base class handles the move,
    // so a scale set by hand does not survive a drag.
    DrawScale3D = FVector(0.5f, 0.5f, 0.5f);
    Super::PostEditMove(aFinished);
}

// A point that is being edited exists, so a deletion recorded for its id, as before an undo, is
// withdrawn.
void AARVSpecSpawnPoint::PostEditChangeProperty()
{
    if (UWorld* world = GetWorld())
        RemoveFirst(world->DeletedSpawnPointIds, getSpecId());
}

void AARVSpecSpawnPoint::Destroyed()
{
    Super::Destroyed();
    // A spawn set's point carries its point's id, which is the set's to
    // delete, not a spawn point record's.
    if (UWorld* world = GetWorld(); world != nullptr && OwningSpawnSet == nullptr && SpawnSetId == 0)
        AddOnce(world->DeletedSpawnPointIds, getSpecId());
}

bool AARVSpecSpawnPoint::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    bool parsed = true;
    if (aKey == L"SpawnTableName")
        SpawnTableName = aValue;
    else if (aKey == L"SpawnSetId")
    {
        // Unlike SpecId, an empty value is an error here; a point without a set has no such line,
        // as the export leaves out 0.
        parsed = !aValue.empty() && IsIdText(aValue);
        SpawnSetId = ParseSpecId(aValue);
    }
    else if (aKey == L"OwningSpawnSet")
    {
        // Only the name is kept, since the set may not be spawned yet while properties are read;
        // PostBeginPlay turns it into a pointer.
        parsed = !aValue.empty();
        mPendingOwner = aValue;
    }
    else
        return Super::ImportProperty(aKey, aValue, aError);
    if (!parsed)
        aError = BadValue(aKey, aValue);
    return parsed;
}

void AARVSpecSpawnPoint::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    if (!SpawnTableName.empty())
        aProperties.emplace_back(L"SpawnTableName", SpawnTableName);
    if (SpawnSetId != 0)
        aProperties.emplace_back(L"SpawnSetId", FormatSpecId(SpawnSetId));
    // A set that is being destroyed is left out, so the map does not name an actor that will be
    // gone when it loads.
    if (OwningSpawnSet != nullptr && !OwningSpawnSet->IsPendingKill())
        aProperties.emplace_back(L"OwningSpawnSet", OwningSpawnSet->GetName());
}

void AARVSpecSpawnPoint::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, OwningSpawnSet);
}

// The id and editable methods here repeat those of AARVSpecActor rather than share them, so a
// change to one family's rules has to be made in both.
std::uint64_t AARVSpecRegion::getSpecId() const
{
    return ParseSpecId(SpecId);
}

void AARVSpecRegion::setSpecId(std::uint64_t aId)
{
    SpecId = FormatSpecId(aId);
}

void AARVSpecRegion::SetEditable(bool aEditable)
{
    bEditable = aEditable;
    bNoDelete = !aEditable;
}

void AARVSpecRegion::Destroyed()
{
    Super::Destroyed();
    // Once per id: an undo that brings the region back and a second delete
    // must not ask the commit to delete the record twice.
    if (UWorld* world = GetWorld())
        AddOnce(world->DeletedPointSetIds, getSpecId());
}

// The deletion is withdrawn as for spawn points, then the refresh brings bounds, attached actors
// and labels in line with the edited values.
void AARVSpecRegion::PostEditChangeProperty()
{
    if (UWorld* world = GetWorld())
        RemoveFirst(world->DeletedPointSetIds, getSpecId());
    ForceUpdateComponents(false, false);
}

// Angles are added axis by axis, not composed as rotations, and are not wrapped to a single turn.
void AARVSpecRegion::EditorApplyRotation(const FRotator& aDelta)
{
    Rotation.Pitch += aDelta.Pitch;
    Rotation.Yaw += aDelta.Yaw;
    Rotation.Roll += aDelta.Roll;
}

void AARVSpecRegion::ForceUpdateComponents(bool aCollisionUpdate, bool aTransformOnly)
{
    Super::ForceUpdateComponents(aCollisionUpdate, aTransformOnly);
    if (RegionComponent == nullptr)
        return;
    // For a spawn set the sum below comes to Location + point - height offset. With the region at
    // Z 1000, a point at Z 20 and an offset of 50, the actor stands at 1000 + 40 - 70 = 970. Where
    // transformPointLocation changes nothing, it is simply Location + point, here 1020.
    for (const FRegionPoint& point : RegionComponent->Points)
    {
        // The attached actor stands where the point is before placement
        // raised it: a spawn set floats its height offset above its spawn
        // points (the factory puts the set up, the point at the click).
        if (point.AttachedActor != nullptr && !point.AttachedActor->IsPendingKill())
            point.AttachedActor->Location = Location + point.Location * 2.0f - transformPointLocation(point.Location);
        const std::uint64_t id = point.getPointId();
        // Label numbers are 32-bit: a larger id has no label.
        if (id > 0xFFFFFFFFull)
            continue;
        for (UActorComponent* component : Components)
        {
            if (component == nullptr || !component->IsA(UARVPointTextComponent::StaticClass()))
                continue;
            auto* label = static_cast<UARVPointTextComponent*>(component);
            // The cast makes ids above 2147483647 comparable with a signed number: a PointNumber
            // of -1 matches id 4294967295.
            if (static_cast<std::uint32_t>(label->PointNumber) != id)
                continue;
            // The label floats 100 units above its point, in the region's space like the point
            // itself. Only the first label with a matching number is moved.
            label->SetTranslation(point.Location + FVector(0.0f, 0.0f, 100.0f));
            label->BeginDeferredUpdateTransform();
            break;
        }
    }
}

bool AARVSpecRegion::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey == L"SpecId")
    {
        if (!ImportSpecId(aValue, SpecId))
        {
            aError = BadValue(aKey, aValue);
            return false;
        }
        return true;
    }
    // Any text is a valid name, empty included; the export then leaves an empty one out.
    if (aKey == L"RegionName")
    {
        RegionName = aValue;
        return true;
    }
    return Super::ImportProperty(aKey, aValue, aError);
}

void AARVSpecRegion::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    if (!SpecId.empty())
        aProperties.emplace_back(L"SpecId", SpecId);
    if (!RegionName.empty())
        aProperties.emplace_back(L"RegionName", RegionName);
}

// Pitch and roll are dropped so that the editor can only turn a box about its vertical axis: a
// delta of (10, 20, 30) in pitch, yaw, roll adds 20 to the yaw.
void AARVSpecBoxRegion::EditorApplyRotation(const FRotator& aDelta)
{
    FRotator yawOnly = aDelta;
    yawOnly.Pitch = 0;
    yawOnly.Roll = 0;
    Super::EditorApplyRotation(yawOnly);
}

// Replaces the base's single starting point: a new box has exactly four, one for each corner.
void AARVSpecBoxRegion::AddDefaultPoints(UARVRegionComponent& aComponent)
{
    aComponent.Points.resize(4);
}

// Only Z changes. ForceUpdateComponents subtracts this result to set attached actors below the
// set, so a change here moves them too.
FVector AARVSpecSpawnSet::transformPointLocation(const FVector& aLocation) const
{
    return FVector(aLocation.X, aLocation.Y, aLocation.Z + HeightOffset);
}

// The base call comes first, so the points are in place before the loop. The owner set here also
// keeps a point's id out of DeletedSpawnPointIds when the point is destroyed; attached actors of
// other classes are left alone.
void AARVSpecSpawnSet::PostBeginPlay()
{
    Super::PostBeginPlay();
    for (const FRegionPoint& point : GetRegionComponent()->Points)
        if (point.AttachedActor != nullptr && point.AttachedActor->IsA(AARVSpecSpawnPoint::StaticClass()))
            static_cast<AARVSpecSpawnPoint*>(point.AttachedActor)->OwningSpawnSet = this;
}

bool AARVSpecSpawnSet::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey != L"HeightOffset")
        return Super::ImportProperty(aKey, aValue, aError);
    if (!MapValue::ParseFloat(aValue, HeightOffset))
    {
        aError = BadValue(aKey, aValue);
        return false;
    }
    return true;
}

void AARVSpecSpawnSet::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    if (HeightOffset != 0.0f)
        aProperties.emplace_back(L"HeightOffset", appFromUTF8(MapValue::FormatFloat(HeightOffset)));
}
