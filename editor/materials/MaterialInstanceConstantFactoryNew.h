// The new-asset dialog's maker of constant material instances: an empty
// instance in the chosen package, whose parent the parent picker sets.
// Main thread only.
#pragma once

#include "platform/engine/UnFactory.h"

class UMaterialInstanceConstantFactoryNew : public UFactory
{
    DECLARE_CLASS(UMaterialInstanceConstantFactoryNew, UFactory, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    UMaterialInstanceConstantFactoryNew();

    // aClass is ignored: this factory makes constant material instances.
    UObject* FactoryCreateNew(UClass* aClass, UObject* aOuter, const FName& aName, EObjectFlags aFlags) override;
};
