#include "platform/editor/UnEdClasses.h"

bool UGenericBrowserType::Supports(const UObject* aObject) const
{
    for (const FGenericBrowserTypeInfo& info : SupportInfo)
        if (aObject != nullptr && info.Class != nullptr && aObject->IsA(info.Class))
            return true;
    return false;
}

FColor UGenericBrowserType::BorderColorOf(const UObject* aObject) const
{
    for (const FGenericBrowserTypeInfo& info : SupportInfo)
        if (aObject != nullptr && info.Class != nullptr && aObject->IsA(info.Class))
            return info.BorderColor;
    return FColor{255, 255, 255, 255};
}
