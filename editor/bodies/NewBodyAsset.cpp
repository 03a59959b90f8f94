/*
 * Makes a new asset through its factory and, for a body set or body component, writes its file
 * before the object is kept. The order matters: the name is checked first, then that no such file
 * exists, and only then is the object made, given its path, saved and rooted. A refusal in the
 * first two steps thus comes before anything has been made.
 */
#include "editor/bodies/NewBodyAsset.h"

#include "common/DRXString.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "player/appearance/BodySetWriter.h"

#include <filesystem>
#include <system_error>

namespace
{
    // The file text of a new set or component; empty for the Kismet data.
    std::string FileText(const UObject& aObject, const char*& aExtension)
    {
        if (const auto* set = dynamic_cast<const UBodySet*>(&aObject))
        {
            aExtension = ".bodyset";
            return appWriteBodySet(*set);
        }
        if (const auto* component = dynamic_cast<const UBodyComponent*>(&aObject))
        {
            aExtension = ".bodycomponent";
            return appWriteBodyComponent(*component);
        }
        aExtension = nullptr;
        return {};
    }
}

UObject* CreateNewBodyAsset(UFactory& aFactory, const FString& aPackage, const FString& aGroup, const FString& aName,
                            std::wstring& aError)
{
    // With the group "HumanFemale" this is "Characters.HumanFemale.Body"; without one it is
    // "Characters.Body", with no empty element between the dots.
    const FString path = aPackage + (aGroup.empty() ? L"" : L"." + aGroup) + L"." + aName;
    for (const FString* element : {&aPackage, &aGroup, &aName})
    {
        // The group may be left out.
        if (element == &aGroup && aGroup.empty())
            continue;
        if (const char* problem = FObjectPath::ElementProblem(*element))
        {
            aError = L"'" + path + L"' cannot be an asset's name: " + DRX::widen(std::string(problem));
            return nullptr;
        }
    }
    const bool bodyFile = aFactory.SupportedClass == UBodySet::StaticClass() ||
                          aFactory.SupportedClass == UBodyComponent::StaticClass();
    std::filesystem::path file;
    std::string problem;
    std::error_code code;
    const char* extension = aFactory.SupportedClass == UBodySet::StaticClass() ? ".bodyset" : ".bodycomponent";
    // Without this check the save below would be aimed at an existing asset's file. Kismet data
    // skips it, having no file.
    if (bodyFile && FObjectPath::Resolve(path, extension, file, problem) && std::filesystem::exists(file, code))
    {
        aError = path + L" exists already";
        return nullptr;
    }
    // The outer is the package alone; the group appears only in the path. A name must therefore be
    // free in the whole package, even when the groups differ.
    UObject* object = aFactory.FactoryCreateNew(aFactory.SupportedClass, UPackage::FindOrCreate(aPackage), FName(aName), 0);
    if (object == nullptr)
    {
        aError = path + L" could not be made (the package holds an object of that name)";
        return nullptr;
    }
    if (auto* set = dynamic_cast<UBodySet*>(object))
        set->SourcePath = path;
    else if (auto* component = dynamic_cast<UBodyComponent*>(object))
        component->SourcePath = path;
    // FileText sets extension anew. For an object that is neither a set nor a component it becomes
    // null, which skips the save; the value chosen above served only the check for an existing
    // file.
    const std::string text = FileText(*object, extension);
    if (extension != nullptr && !appSaveBodyFile(path, extension, text, aError))
    {
        // Gives up the chosen name in the package, so that another attempt can use it. The object
        // has not been rooted here.
        object->Rename(NAME_None);
        return nullptr;
    }
    // The root set keeps the asset from garbage collection while nothing else refers to it.
    object->AddToRoot();
    return object;
}
