// Actor factories: what the editor places actors with. A factory names the
// class it makes (NewActorClass, set by the factory's own class) and a menu
// text; CreateActor spawns one into GWorld. Factories are engine objects;
// the editor keeps one of each registered class. Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

#include "platform/engine/UnMath.h"

class AActor;

class UActorFactory : public UObject
{
    DECLARE_CLASS(UActorFactory, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The class CreateActor spawns; null: the factory cannot create.
    UClass* NewActorClass = nullptr;
    FString MenuName;

    // The class this factory makes (NewActorClass unless a factory finds it
    // another way).
    virtual UClass* GetActorClass() const { return NewActorClass; }
    // False with aError when CreateActor would make nothing.
    virtual bool CanCreateActor(FString& aError) const;
    // Spawns the factory's class into GWorld at the location and rotation
    // (zero when null); aArchetype is the template the editor may give (not
    // used by the stand-in). Null (logged) without a world or a class that
    // can be placed.
    virtual AActor* CreateActor(const FVector* aLocation, const FRotator* aRotation, const UObject* aArchetype);
    virtual FString GetMenuName() const { return MenuName; }
};

// Components that the engine's mesh-component system makes from a factory
// object: the component's collision and rendering flags, its materials and
// its mesh are copied from the factory into the new component.
class UPrimitiveComponent;
class UStaticMesh;
class UMaterialInstanceConstant;

class UMeshComponentFactory : public UObject
{
    DECLARE_CLASS(UMeshComponentFactory, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    bool CollideActors = true;
    bool HiddenGame = false;
    std::vector<UMaterialInstanceConstant*> Materials;
    UStaticMesh* StaticMesh = nullptr;

    // A new component in aOuter; the base factory makes none.
    virtual UPrimitiveComponent* CreatePrimitiveComponent(UObject* aOuter)
    {
        static_cast<void>(aOuter);
        return nullptr;
    }
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
