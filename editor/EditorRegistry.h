// The editor's registration point. The editor shell and each subject folder
// (chunks, terrain, minimap, content, spec, bodies, export, play in the
// editor) has one registration function that the launch calls, in folder
// order, before the editor starts; each adds what it serves:
//   - command handlers by id (the frame's event table);
//   - editor exec commands ("MAP WELD"), given to the editor engine when
//     it is made;
//   - batch runs by their command-line switch ("BUILDLIGHTING");
//   - the work of a commandlet class ("Editor.BWExportCommandlet");
//   - the classes of the engine's editor packages' registration lists
//     ("UnrealEd", "Editor"), run once at start-up.
// Main thread only; filled before the editor runs, read while it runs.
//
// The editor/ folder is the world editor's shell, which ARVGame runs in
// editor mode: the application and its frame on wxWidgets (menus, toolbar,
// mode bars, browsers, the level viewport, the property window), the
// commands that need no window (EditorShell.h) and this registry, through
// which the subject folders below it add the rest. Its models are wx-free,
// so that tests drive them without a display. All of it runs on the main
// thread; the engine's rendering thread draws its viewports.
// Layers: editor/ and its subject folders include only the floors below
// (world, player, ui, commands and cooked, entities, input and net,
// events, widgets, common and schemas, platform); never gameplay/ (the
// same floor), launch/ or tools/, which call into it.
#pragma once

#include "editor/EditorCommandRegistry.h"
#include "platform/editor/UnEdExec.h"
#include "platform/engine/UnClass.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

class UClass;

class FEditorRegistry
{
public:
    using FBatchRun = std::function<void(UUnrealEdEngine& aEditor)>;
    using FCommandletMain = std::function<int(const FString& aParams)>;
    using FStaticClass = UClass* (*)();

    FEditorCommandRegistry Commands;

    void RegisterExec(const FString& aWords, FEditorExecRegistry::FHandler aHandler);
    // Gives the editor engine every exec command registered.
    void InstallExec(FEditorExecRegistry& aCommands) const;

    void RegisterBatchRun(const FString& aSwitch, FBatchRun aRun);
    const FBatchRun* FindBatchRun(const FString& aSwitch) const;

    void RegisterCommandletMain(const FString& aClassPath, FCommandletMain aMain);
    const FCommandletMain* FindCommandletMain(const FString& aClassPath) const;

    // Appends a class to aPackage's registration list (a class may be named
    // more than once: its first naming makes it).
    void AddPackageClass(const FString& aPackage, FStaticClass aStaticClass);
    // Makes every class of the list that does not exist yet, in its order.
    void RunPackageList(const FString& aPackage) const;
    const std::vector<FStaticClass>& GetPackageList(const FString& aPackage) const;

private:
    std::vector<std::pair<FString, FEditorExecRegistry::FHandler>> mExec;
    std::map<FString, FBatchRun> mBatchRuns;
    std::map<FString, FCommandletMain> mCommandlets;
    std::map<FString, std::vector<FStaticClass>> mPackages;
};

// The program's registry.
FEditorRegistry& GEditorRegistry();

// One rooted object of each class of aPackage's list that derives from T,
// in the list's order; the caller takes them out of the root set.
template <class T>
std::vector<T*> MakePackageObjects(const FEditorRegistry& aRegistry, const wchar_t* aPackage)
{
    std::vector<T*> objects;
    for (FEditorRegistry::FStaticClass staticClass : aRegistry.GetPackageList(aPackage))
    {
        UClass* objectClass = staticClass();
        if (objectClass == nullptr || !objectClass->IsChildOf(T::StaticClass()))
            continue;
        if (auto* object = ConstructObject<T>(objectClass))
        {
            object->AddToRoot();
            objects.push_back(object);
        }
    }
    return objects;
}

// The shell's own registration: its classes, commands and exec commands.
void RegisterEditorShell(FEditorRegistry& aRegistry);
