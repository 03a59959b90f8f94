// World-spec actors: actors that stand in a level for records of the
// content service (spawn points, area, box and circle regions, spawn sets,
// way-point paths). Each keeps its record's id as decimal text (SpecId,
// ARVSpecId.h); empty until the content-service code creates the record.
//
// Destroying a spec actor with an id puts the id on its world's deleted list
// (UWorld::DeletedSpawnPointIds or DeletedPointSetIds), once, so that the
// editor's commit deletes the record; a later property edit of an actor with
// that id (an undo brought it back) takes the id off again.
//
// The editor hooks (after a move, after a property edit, the rotation
// notification) are called by the editor; the game never calls them.
// Main thread only.
#pragma once

#include "world/ARVRegion.h"

#include <cstdint>

class UStaticMeshComponent;

class AARVSpecActor : public AActor
{
    DECLARE_CLASS(AARVSpecActor, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    FString SpecId;
    // Changed since the last commit.
    bool bSpecModified = false;
    // Shows the actor in the editor.
    UStaticMeshComponent* DisplayComponent = nullptr;
    FString SpawnSetName;
    // This user may change the record (the service checked it out to him).
    bool bEditable = false;

    std::uint64_t getSpecId() const;
    void setSpecId(std::uint64_t aId);
    // Sets bEditable; a record this user may not change cannot be deleted.
    void SetEditable(bool aEditable);

    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

class AARVSpecSpawnPoint : public AARVSpecActor
{
    DECLARE_CLASS(AARVSpecSpawnPoint, AARVSpecActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    FString SpawnTableName;
    // The owning spawn set's id (its SpecId), the full 64 bits.
    std::uint64_t SpawnSetId = 0;
    // The spawn set that made the point, or null.
    AActor* OwningSpawnSet = nullptr;
    // A spawn set's point: the low 32 bits of its id and system id, its
    // annotation and its index in the set.
    std::int32_t PointId = 0;
    std::int32_t PointSystemId = 0;
    FString Annotation;
    std::int32_t PointIndex = 0;

    // In the editor the point shows as the editor's property sphere.
    void PostBeginPlay() override;
    // Half size, then the engine's own handling.
    void PostEditMove(bool aFinished) override;
    // Takes its id off the deleted list; nothing else (the actor's own
    // post-edit handling does not run for spawn points).
    void PostEditChangeProperty() override;
    // A non-zero id of a free spawn point (no owning spawn set) joins
    // DeletedSpawnPointIds unless it is there already.
    void Destroyed() override;

    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    // The owning set's name from the map, until PostBeginPlay finds it.
    FString mPendingOwner;
};

class AARVSpecRegion : public AARVRegion
{
    DECLARE_CLASS(AARVSpecRegion, AARVRegion, CLASS_Intrinsic | CLASS_Transient, Engine)

    FString SpecId;
    // The content service takes at most 60 characters.
    FString RegionName;
    // This user may change the record (the service holds it writable).
    bool bEditable = false;

    std::uint64_t getSpecId() const;
    void setSpecId(std::uint64_t aId);
    // Sets bEditable; a record this user may not change cannot be deleted.
    void SetEditable(bool aEditable);

    bool hasHeight() const override { return true; }

    // A non-zero id joins DeletedPointSetIds unless it is there already.
    void Destroyed() override;
    // Takes its id off the deleted list.
    void PostEditChangeProperty() override;
    // The editor's rotation notification: applied as given.
    virtual void EditorApplyRotation(const FRotator& aDelta);
    // After the engine's refresh: each point's attached actor moves to the
    // point (less what transformPointLocation adds), and the point's text label (the first UARVPointTextComponent
    // whose number is the point's id) stands 100 units above it.
    void ForceUpdateComponents(bool aCollisionUpdate, bool aTransformOnly) override;

    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
};

class AARVSpecBoxRegion : public AARVSpecRegion
{
    DECLARE_CLASS(AARVSpecBoxRegion, AARVSpecRegion, CLASS_Intrinsic | CLASS_Transient, Engine)

    bool canEditPoints() const override { return false; }
    FString getRegionType() const override { return L"BoundingBox"; }
    // A box turns about the vertical axis only.
    void EditorApplyRotation(const FRotator& aDelta) override;

protected:
    // Four corners.
    void AddDefaultPoints(UARVRegionComponent& aComponent) override;
};

class AARVSpecCircleRegion : public AARVSpecRegion
{
    DECLARE_CLASS(AARVSpecCircleRegion, AARVSpecRegion, CLASS_Intrinsic | CLASS_Transient, Engine)

    bool canEditPoints() const override { return false; }
    FString getRegionType() const override { return L"Cylinder"; }
    bool hasRadius() const override { return true; }
};

class AARVSpecSpawnSet : public AARVSpecRegion
{
    DECLARE_CLASS(AARVSpecSpawnSet, AARVSpecRegion, CLASS_Intrinsic | CLASS_Transient, Engine)

    // Engine units the set stands above its points.
    float HeightOffset = 0.0f;

    FString getRegionType() const override { return L"Points"; }
    FString getSetType() const override { return L"SpawnSet"; }
    FVector transformPointLocation(const FVector& aLocation) const override;
    bool hasHeight() const override { return false; }
    // After a move (the factory places a new set with it).
    void PostEditMove(bool aFinished) override { static_cast<void>(aFinished); }
    // A set made anew (an undo) takes back its points' spawn points.
    void PostBeginPlay() override;

    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
};

class AARVSpecWayPoints : public AARVSpecRegion
{
    DECLARE_CLASS(AARVSpecWayPoints, AARVSpecRegion, CLASS_Intrinsic | CLASS_Transient, Engine)

    FString getRegionType() const override { return L"Points"; }
    FString getSetType() const override { return L"WayPoint"; }
    bool hasRadius() const override { return true; }
    bool hasHeight() const override { return false; }
};
