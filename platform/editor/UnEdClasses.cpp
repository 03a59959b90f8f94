/*
 * Answers the content browser's questions about an asset from the SupportInfo table that each
 * type's Init fills. Support, border colour and context menu go through the same lookup, so they
 * agree on which entry applies.
 */
#include "platform/editor/UnEdClasses.h"

#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnTexture.h"

const FGenericBrowserTypeInfo* UGenericBrowserType::InfoOf(const UObject* aObject) const
{
    // The first match wins and IsA also accepts derived classes, so an entry for a subclass must
    // precede its base's entry. The pointer returned goes into the vector and is invalidated when
    // SupportInfo grows.
    for (const FGenericBrowserTypeInfo& info : SupportInfo)
        if (aObject != nullptr && info.Class != nullptr && aObject->IsA(info.Class))
            return &info;
    return nullptr;
}

bool UGenericBrowserType::Supports(const UObject* aObject) const
{
    return InfoOf(aObject) != nullptr;
}

FColor UGenericBrowserType::BorderColorOf(const UObject* aObject) const
{
    const FGenericBrowserTypeInfo* info = InfoOf(aObject);
    return info != nullptr ? info->BorderColor : FColor{255, 255, 255, 255};
}

const void* UGenericBrowserType::ContextMenuOf(const UObject* aObject) const
{
    const FGenericBrowserTypeInfo* info = InfoOf(aObject);
    return info != nullptr ? info->ContextMenu : nullptr;
}

void UGenericBrowserType_StaticMesh::Init()
{
    SupportInfo.push_back({UStaticMesh::StaticClass(), FColor{0, 255, 255, 255}, nullptr, this});
}

void UGenericBrowserType_MaterialInstanceConstant::Init()
{
    SupportInfo.push_back({UMaterialInstanceConstant::StaticClass(), FColor{0, 128, 0, 255}, nullptr, this});
}
