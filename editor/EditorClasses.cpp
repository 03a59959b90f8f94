/*
 * Connects the game's editor classes to the registry: commandlets fetch their work from it by
 * class path, and the package lists hand it the classes to register.
 */
#include "editor/EditorClasses.h"

#include "editor/EditorRegistry.h"
#include "platform/engine/UnLog.h"
#include "ui/fonts/ARVCacheFont.h"
#include "world/ARVPrebuild.h"

int UEditorCommandlet::Main(const FString& aParams)
{
    // The path is that of the object's real class, so the derived commandlets share this one Main
    // and still find their own work.
    if (const FEditorRegistry::FCommandletMain* main = GEditorRegistry().FindCommandletMain(GetClass()->GetPathName()))
        return (*main)(aParams);
    return Super::Main(aParams);
}

void UGenericBrowserType_ARVPrebuild::Init()
{
    // The null menu means that this type brings no context menu entries.
    SupportInfo.push_back({UARVPrebuild::StaticClass(), FColor{255, 255, 255, 255}, nullptr, this});
}

void AddEditorPackageClasses(FEditorRegistry& aRegistry)
{
    // The lists hold pointers to the StaticClass functions, not their results, so building a list
    // makes no class. The order within each list is the order of registration.
    for (FEditorRegistry::FStaticClass staticClass :
         {&UBodySlotSelector_CustomInputProxy::StaticClass, &UGenericBrowserType_BodyComponent::StaticClass,
          &UGenericBrowserType_BodySet::StaticClass, &UGenericBrowserType_ComponentKismetData::StaticClass,
          &UGenericBrowserType_ARVPrebuild::StaticClass, &UMinimapUseActorZ_CustomInputProxy::StaticClass,
          &UMinimapViewSettings::StaticClass})
        aRegistry.AddPackageClass(L"UnrealEd", staticClass);
    // The two commandlets are named again at the list's end; the second
    // naming finds them made.
    for (FEditorRegistry::FStaticClass staticClass :
         {&UBodyComponentFactory::StaticClass, &UBodySetFactory::StaticClass, &UComponentKismetDataFactory::StaticClass,
          &UARVTrueTypeCacheFontFactory::StaticClass, &UBWExportCommandlet::StaticClass,
          &UCreateMapsCommandlet::StaticClass, &UBWExportCommandlet::StaticClass, &UCreateMapsCommandlet::StaticClass})
        aRegistry.AddPackageClass(L"Editor", staticClass);
}
