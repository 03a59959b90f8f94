// The game's classes of the engine's editor packages (their registration
// lists, FEditorRegistry::AddPackageClass). Most carry what a subject folder
// gives them: a commandlet's work comes from the registry, a browser type's
// support entries from its Init. Main thread only.
#pragma once

#include "platform/editor/UnCommandlet.h"
#include "platform/editor/UnEdClasses.h"
#include "platform/engine/UnFactory.h"

// A commandlet whose work a subject folder registers by the class's path
// (FEditorRegistry::RegisterCommandletMain); without it the commandlet
// says it has no work here and ends with 1.
class UEditorCommandlet : public UCommandlet
{
    DECLARE_CLASS(UEditorCommandlet, UCommandlet, CLASS_Intrinsic | CLASS_Transient, Editor)

    int Main(const FString& aParams) override;
};

class UBWExportCommandlet : public UEditorCommandlet
{
    DECLARE_CLASS(UBWExportCommandlet, UEditorCommandlet, CLASS_Intrinsic | CLASS_Transient, Editor)
};

class UCreateMapsCommandlet : public UEditorCommandlet
{
    DECLARE_CLASS(UCreateMapsCommandlet, UEditorCommandlet, CLASS_Intrinsic | CLASS_Transient, Editor)
};

// The body assets' factories: each makes an empty asset of its class for
// the new-asset dialog (never opened for editing after) and names its file
// format to the import dialog, which imports nothing from such files.
class UBodyComponentFactory : public UFactory
{
    DECLARE_CLASS(UBodyComponentFactory, UFactory, CLASS_Intrinsic | CLASS_Transient, Editor)

    UBodyComponentFactory();
    UObject* FactoryCreateNew(UClass* aClass, UObject* aOuter, const FName& aName, EObjectFlags aFlags) override;
};

class UBodySetFactory : public UFactory
{
    DECLARE_CLASS(UBodySetFactory, UFactory, CLASS_Intrinsic | CLASS_Transient, Editor)

    UBodySetFactory();
    UObject* FactoryCreateNew(UClass* aClass, UObject* aOuter, const FName& aName, EObjectFlags aFlags) override;
};

class UComponentKismetDataFactory : public UFactory
{
    DECLARE_CLASS(UComponentKismetDataFactory, UFactory, CLASS_Intrinsic | CLASS_Transient, Editor)

    UComponentKismetDataFactory();
    UObject* FactoryCreateNew(UClass* aClass, UObject* aOuter, const FName& aName, EObjectFlags aFlags) override;
};

// The body-slot names of the one body component a property window edits,
// offered for the string fields of the structures inside UBodyComponent
// (not for strings declared on the class itself).
class UBodySlotSelector_CustomInputProxy : public UPropertyInputCombo
{
    DECLARE_CLASS(UBodySlotSelector_CustomInputProxy, UPropertyInputCombo, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    bool Supports(const FPropertyItem* aItem, std::int32_t aArrayIndex) const override;
    void CreateControls(const FPropertyItem& aItem, const UClass* aBaseClass, const FString& aValue,
                        FPropertyCombo& aCombo) override;
};

class UMinimapUseActorZ_CustomInputProxy : public UPropertyInputNumeric
{
    DECLARE_CLASS(UMinimapUseActorZ_CustomInputProxy, UPropertyInputNumeric, CLASS_Intrinsic | CLASS_Transient, UnrealEd)
};

// What the minimap browser shows: tile outlines, axes and the selection
// frame (bit 0, ShowGrid), and the height each tile picks its layer for.
class UMinimapViewSettings : public UObject
{
    DECLARE_CLASS(UMinimapViewSettings, UObject, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    static constexpr std::uint32_t ShowGrid = 0x1;
    std::uint32_t ViewFlags = ShowGrid;
    float ViewHeight = 0.0f;

    bool IsShowGrid() const { return (ViewFlags & ShowGrid) != 0; }
};

// The body assets' browser types: border colour and context menu of each;
// opening a body component opens an empty avatar-set editor (the component
// is not passed on); the other two keep the default.
class UGenericBrowserType_BodyComponent : public UGenericBrowserType
{
    DECLARE_CLASS(UGenericBrowserType_BodyComponent, UGenericBrowserType, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    void Init() override;
    bool ShowObjectEditor(UObject* aObject) override;
};

class UGenericBrowserType_BodySet : public UGenericBrowserType
{
    DECLARE_CLASS(UGenericBrowserType_BodySet, UGenericBrowserType, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    void Init() override;
};

class UGenericBrowserType_ComponentKismetData : public UGenericBrowserType
{
    DECLARE_CLASS(UGenericBrowserType_ComponentKismetData, UGenericBrowserType, CLASS_Intrinsic | CLASS_Transient,
                  UnrealEd)

    void Init() override;
};

// Lists prebuilds (UARVPrebuild) with a white border and no commands of its own.
class UGenericBrowserType_ARVPrebuild : public UGenericBrowserType
{
    DECLARE_CLASS(UGenericBrowserType_ARVPrebuild, UGenericBrowserType, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    void Init() override;
};

// The two lists' classes of the game, in their order.
void AddEditorPackageClasses(class FEditorRegistry& aRegistry);
