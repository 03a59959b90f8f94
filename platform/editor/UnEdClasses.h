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

    std::vector<FGenericBrowserTypeInfo> SupportInfo;
};

class UPropertyInputProxy : public UObject
{
    DECLARE_CLASS(UPropertyInputProxy, UObject, CLASS_Intrinsic | CLASS_Transient, UnrealEd)
};

class UPropertyInputCombo : public UPropertyInputProxy
{
    DECLARE_CLASS(UPropertyInputCombo, UPropertyInputProxy, CLASS_Intrinsic | CLASS_Transient, UnrealEd)
};

class UPropertyInputNumeric : public UPropertyInputProxy
{
    DECLARE_CLASS(UPropertyInputNumeric, UPropertyInputProxy, CLASS_Intrinsic | CLASS_Transient, UnrealEd)
};
