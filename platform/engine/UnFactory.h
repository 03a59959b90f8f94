// Factories: the editor's makers of new assets (a body set, a font made
// from a TrueType face). The classes exist in both modes because the
// interface's font cache makes its fonts through one; the editor lists
// them by class. Main thread only.
#pragma once

#include "platform/engine/UnObject.h"

#include <vector>

class UFactory : public UObject
{
    DECLARE_CLASS(UFactory, UObject, CLASS_Intrinsic | CLASS_Transient, Core)

    // What the editor's new-asset and import dialogs show of the factory;
    // the new-asset dialog offers only factories that make something from
    // nothing (bCreateNew).
    UClass* SupportedClass = nullptr;
    FString Description;
    // "extension;text" entries the import dialog offers.
    std::vector<FString> Formats;
    bool bCreateNew = false;
    bool bEditAfterNew = false;
    bool bEditorImport = false;
    bool bText = false;

    // A new aClass object aName in aOuter (the new-asset dialog's confirm
    // step); null when the factory makes none that way or the name is taken.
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
