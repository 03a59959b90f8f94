// The editor's base classes that the game's editor classes derive from:
// content-browser types (which asset classes a browser page lists, with
// what border colour and commands) and property-window input proxies.
// Main thread only.
#pragma once

#include "platform/engine/UnObject.h"
#include "platform/engine/UnSceneCapture.h"

#include <vector>

class UGenericBrowserType;

// One asset class a browser type lists.
struct FGenericBrowserTypeInfo
{
    UClass* Class = nullptr;
    FColor BorderColor;
    // The context menu the browser shows for such an asset; null: none.
    const void* ContextMenu = nullptr;
    UGenericBrowserType* Handler = nullptr;
};

class UGenericBrowserType : public UObject
{
    DECLARE_CLASS(UGenericBrowserType, UObject, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    // Fills SupportInfo; the content browser calls it once per type object.
    virtual void Init() {}
    // Whether aObject is one of the assets the type lists.
    bool Supports(const UObject* aObject) const;
    // The border colour of aObject's entry (white when the type has none).
    FColor BorderColorOf(const UObject* aObject) const;
    // The context menu of aObject's entry; null: none.
    const void* ContextMenuOf(const UObject* aObject) const;
    // Opens the type's editor for aObject; false where the type has none.
    virtual bool ShowObjectEditor(UObject* aObject)
    {
        static_cast<void>(aObject);
        return false;
    }

    std::vector<FGenericBrowserTypeInfo> SupportInfo;

private:
    // The first support entry of aObject's class; null: none.
    const FGenericBrowserTypeInfo* InfoOf(const UObject* aObject) const;
};

// The engine's own browser types, which the content browser adds after the
// game's: static meshes and constant material instances, each of the loaded
// objects of its class (placeholders of missing assets are no asset).
class UGenericBrowserType_StaticMesh : public UGenericBrowserType
{
    DECLARE_CLASS(UGenericBrowserType_StaticMesh, UGenericBrowserType, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    void Init() override;
};

class UGenericBrowserType_MaterialInstanceConstant : public UGenericBrowserType
{
    DECLARE_CLASS(UGenericBrowserType_MaterialInstanceConstant, UGenericBrowserType, CLASS_Intrinsic | CLASS_Transient,
                  UnrealEd)

    void Init() override;
};

// What declares a field the property window edits: a class, or a
// structure inside its own owner.
struct FPropertyOwner
{
    // The class; null for a structure.
    const UClass* Class = nullptr;
    FString StructName;
    // The owner's owner; null at the top.
    const FPropertyOwner* Outer = nullptr;
};

struct FEdProperty
{
    FString Name;
    bool bString = false;
    const FPropertyOwner* Owner = nullptr;
};

// One row of the property window: its field and the objects it edits.
struct FPropertyItem
{
    const FEdProperty* Property = nullptr;
    std::vector<UObject*> EditedObjects;
};

// The drop-down list a combo proxy fills.
struct FPropertyCombo
{
    std::vector<FString> Entries;
    // -1: none selected.
    int Selection = -1;
};

class UPropertyInputProxy : public UObject
{
    DECLARE_CLASS(UPropertyInputProxy, UObject, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    // Whether the proxy serves aItem (element aArrayIndex of an array field).
    virtual bool Supports(const FPropertyItem* aItem, std::int32_t aArrayIndex) const
    {
        static_cast<void>(aItem);
        static_cast<void>(aArrayIndex);
        return false;
    }
};

class UPropertyInputCombo : public UPropertyInputProxy
{
    DECLARE_CLASS(UPropertyInputCombo, UPropertyInputProxy, CLASS_Intrinsic | CLASS_Transient, UnrealEd)

    // Fills aCombo for aItem, whose value reads aValue; the base adds nothing.
    virtual void CreateControls(const FPropertyItem& aItem, const UClass* aBaseClass, const FString& aValue,
                                FPropertyCombo& aCombo)
    {
        static_cast<void>(aItem);
        static_cast<void>(aBaseClass);
        static_cast<void>(aValue);
        static_cast<void>(aCombo);
    }
};

class UPropertyInputNumeric : public UPropertyInputProxy
{
    DECLARE_CLASS(UPropertyInputNumeric, UPropertyInputProxy, CLASS_Intrinsic | CLASS_Transient, UnrealEd)
};
