/*
 * Makes an empty constant material instance under a given outer, refusing a null outer or a taken
 * name with null, then roots it and marks its outermost package as changed.
 */
#include "editor/materials/MaterialInstanceConstantFactoryNew.h"

#include "platform/engine/UnPackage.h"
#include "platform/engine/UnTexture.h"

UMaterialInstanceConstantFactoryNew::UMaterialInstanceConstantFactoryNew()
{
    SupportedClass = UMaterialInstanceConstant::StaticClass();
    // NewAssetFactoryClasses lists a factory only when this is set.
    bCreateNew = true;
}

UObject* UMaterialInstanceConstantFactoryNew::FactoryCreateNew(UClass*, UObject* aOuter, const FName& aName, EObjectFlags aFlags)
{
    // Searching by UObject makes the name clash with objects of other classes too.
    if (aOuter == nullptr || UObject::StaticFindObject(UObject::StaticClass(), aOuter, aName) != nullptr)
        return nullptr;
    auto* instance = ConstructObject<UMaterialInstanceConstant>(UMaterialInstanceConstant::StaticClass(), aOuter, aName,
                                                                              aFlags);
    if (instance == nullptr)
        return nullptr;
    // Rooted like every asset the editor makes until its package goes.
    instance->AddToRoot();
    if (UPackage* package = appGetOutermostPackage(instance))
        package->SetDirtyFlag(true);
    return instance;
}
