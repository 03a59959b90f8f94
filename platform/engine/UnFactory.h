// Factories: the editor's makers of new assets (a body set, a font made
// from a TrueType face). The classes exist in both modes because the
// interface's font cache makes its fonts through one; the editor lists
// them by class. Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

class UFactory : public UObject
{
    DECLARE_CLASS(UFactory, UObject, CLASS_Intrinsic | CLASS_Transient, Core)

    // What FactoryCreateNew makes, and whether it makes anything from nothing
    // (the new-asset dialog offers only such factories).
    UClass* SupportedClass = nullptr;
    bool bCreateNew = false;

    // Makes a new object of aClass named aName inside aOuter (the new-asset
    // dialog's confirm step); null when this factory makes nothing new that
    // way or the name is taken.
    virtual UObject* FactoryCreateNew(UClass* aClass, UObject* aOuter, const FName& aName, EObjectFlags aFlags)
    {
        static_cast<void>(aClass);
        static_cast<void>(aOuter);
        static_cast<void>(aName);
        static_cast<void>(aFlags);
        return nullptr;
    }
};

class UTrueTypeFontFactory : public UFactory
{
    DECLARE_CLASS(UTrueTypeFontFactory, UFactory, CLASS_Intrinsic | CLASS_Transient, Editor)
};
