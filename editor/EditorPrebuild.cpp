/*
 * Turns selected actors into a reusable prebuild asset and places such assets into the level. The
 * actors travel as map text: PrebuildText writes it, the asset keeps it in Data, a content file
 * stores it as UTF-8, and AddPrebuild parses it and spawns the actors. An object path of the form
 * Package.Group.Name ties asset and file together, so creating, saving and loading all resolve the
 * file through PrebuildFile. Loaded and created assets are rooted.
 */
#include "editor/EditorPrebuild.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnFileWrite.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/ARVPrebuild.h"

#include <algorithm>

namespace
{
    // The dot belongs to it: it is compared with path::extension(), which includes the dot, and
    // appended directly to path names.
    constexpr const char* Extension = ".prebuild";

    // Terrain and the world info belong to their level as a whole and are left out of a prebuild
    // made from a selection.
    bool IsPrebuildable(const AActor& aActor)
    {
        return !aActor.IsA(ATerrain::StaticClass()) && !aActor.IsA(AWorldInfo::StaticClass());
    }
}

std::vector<AActor*> PrebuildActorsOfSelection(const UUnrealEdEngine& aEditor)
{
    std::vector<AActor*> actors;
    for (AActor* actor : aEditor.GetSelectedActors().GetSelectedOf<AActor>())
        if (IsPrebuildable(*actor))
            actors.push_back(actor);
    return actors;
}

// Each actor's entire level is exported and the entry with the actor's name picked out, so the
// cost grows with selection size times level size. The entries follow the order of aActors, and an
// actor without a level is left out.
std::string PrebuildText(const std::vector<AActor*>& aActors)
{
    FMapData data;
    for (const AActor* actor : aActors)
    {
        const ULevel* level = actor->GetLevel();
        if (level == nullptr)
            continue;
        const FMapData exported = ExportLevel(*level, FVector());
        for (const FMapActor& entry : exported.Actors)
            if (entry.Name == actor->GetName())
                data.Actors.push_back(entry);
    }
    return WriteMapText(data);
}

bool PrebuildFile(const FString& aObjectPath, std::filesystem::path& aFile, std::string& aError)
{
    return FObjectPath::Resolve(aObjectPath, Extension, aFile, aError);
}

bool SavePrebuild(const UARVPrebuild& aPrebuild, std::string& aError)
{
    std::filesystem::path file;
    if (!PrebuildFile(aPrebuild.GetPathName(), file, aError))
        return false;
    std::error_code error;
    // A failure here is not reported by itself: without the folder, the write below fails and
    // fills aError.
    std::filesystem::create_directories(file.parent_path(), error);
    return appSaveFileReplacing(file.string(), appToUTF8(aPrebuild.Data), aError);
}

// All checks come before the object is constructed, so a refusal up to that point leaves no asset
// behind. On null, aMessage holds text meant for the user.
UARVPrebuild* CreatePrebuild(UUnrealEdEngine& aEditor, const FString& aPackage, const FString& aGroup,
                             const FString& aName, FString& aMessage)
{
    const std::vector<AActor*> actors = PrebuildActorsOfSelection(aEditor);
    if (actors.empty())
    {
        aMessage = L"No actors selected, prebuild not created";
        return nullptr;
    }
    for (const FString* element : {&aPackage, &aName})
        if (const char* problem = FObjectPath::ElementProblem(*element))
        {
            aMessage = L"'" + *element + L"' cannot name a prebuild: " + appFromUTF8(problem);
            return nullptr;
        }
    // The group is optional, so it is checked apart from the package and the name, which must both
    // be valid.
    if (!aGroup.empty())
        if (const char* problem = FObjectPath::ElementProblem(aGroup))
        {
            aMessage = L"'" + aGroup + L"' cannot name a group: " + appFromUTF8(problem);
            return nullptr;
        }
    UPackage* package = UPackage::FindOrCreate(aPackage);
    UObject* outer = package;
    if (package != nullptr && !aGroup.empty())
    {
        // An existing group is reused; a new one is made only when the package has none of that
        // name.
        outer = UObject::StaticFindObject(UPackage::StaticClass(), package, FName(aGroup));
        if (outer == nullptr)
            outer = UObject::StaticConstructObject(UPackage::StaticClass(), package, FName(aGroup));
    }
    if (outer == nullptr)
    {
        aMessage = L"The package " + aPackage + L" cannot hold a prebuild";
        return nullptr;
    }
    // The null class matches objects of any kind, so a prebuild cannot take a name that some other
    // asset in the same package or group already has.
    if (UObject::StaticFindObject(nullptr, outer, FName(aName)) != nullptr)
    {
        aMessage = L"There is an object " + aName + L" in " + outer->GetPathName() + L" already";
        return nullptr;
    }
    auto* prebuild = ConstructObject<UARVPrebuild>(UARVPrebuild::StaticClass(), outer, FName(aName));
    if (prebuild == nullptr)
    {
        aMessage = L"The prebuild " + aName + L" could not be made";
        return nullptr;
    }
    prebuild->Data = appFromUTF8(PrebuildText(actors));
    // An asset lives for the run, selected in the browser or not.
    prebuild->AddToRoot();
    package->SetDirtyFlag(true);
    std::string error;
    if (!SavePrebuild(*prebuild, error))
    {
        // Nothing half-made stays: the asset goes with its unwritten file.
        prebuild->RemoveFromRoot();
        // Gives up the chosen name, so that another attempt under it is not refused by the check
        // for an existing object.
        prebuild->Rename(NAME_None);
        aMessage = L"The prebuild was not saved: " + appFromUTF8(error);
        return nullptr;
    }
    package->SetDirtyFlag(false);
    debugf("Editor", "Prebuild %s made of %zu actor(s)", appToUTF8(prebuild->GetPathName()).c_str(), actors.size());
    return prebuild;
}

UARVPrebuild* LoadPrebuild(const FString& aObjectPath, std::string& aError)
{
    std::filesystem::path file;
    if (!PrebuildFile(aObjectPath, file, aError))
        return nullptr;
    // Package, groups, name: each element an object inside the one before.
    std::vector<FString> elements;
    // Splits at the dots: "Props.Yard.Crate" gives "Props", "Yard" and "Crate". The last piece has
    // no dot after it, which ends the loop.
    for (std::size_t start = 0;;)
    {
        const std::size_t dot = aObjectPath.find(L'.', start);
        elements.push_back(aObjectPath.substr(start, dot == FString::npos ? FString::npos : dot - start));
        if (dot == FString::npos)
            break;
        start = dot + 1;
    }
    if (elements.size() < 2)
    {
        aError = appToUTF8(aObjectPath) + ": a prebuild lies in a package (Package.Name)";
        return nullptr;
    }
    UObject* outer = UPackage::FindOrCreate(elements.front());
    // Starts after the package and stops before the last element, which is the asset's own name.
    // For "Props.Yard.Crate" only "Yard" is visited; for "Props.Crate" the loop does not run.
    // Missing groups are made on the way.
    for (std::size_t index = 1; outer != nullptr && index + 1 < elements.size(); ++index)
    {
        UObject* group = UObject::StaticFindObject(UPackage::StaticClass(), outer, FName(elements[index]));
        outer = group != nullptr ? group : UObject::StaticConstructObject(UPackage::StaticClass(), outer, FName(elements[index]));
    }
    if (outer == nullptr)
    {
        aError = appToUTF8(aObjectPath) + ": its package cannot be made";
        return nullptr;
    }
    const FName name(elements.back());
    // A prebuild already in memory is returned as it is and its file is not read again, so two
    // loads of one path give the same object.
    if (UObject* found = UObject::StaticFindObject(UARVPrebuild::StaticClass(), outer, name))
        return static_cast<UARVPrebuild*>(found);
    std::string text;
    if (!appReadFileBytes(file.string(), FMapLimits::MaxFileBytes, text, aError))
        return nullptr;
    auto* prebuild = ConstructObject<UARVPrebuild>(UARVPrebuild::StaticClass(), outer, name);
    if (prebuild == nullptr)
    {
        aError = appToUTF8(aObjectPath) + ": the name is taken by another object";
        return nullptr;
    }
    prebuild->Data = appFromUTF8(text);
    prebuild->AddToRoot();
    return prebuild;
}

std::vector<FString> FindPrebuildFiles()
{
    return FindContentFiles(Extension);
}

// Walks the content root with error codes in place of exceptions. A root that cannot be opened
// gives an empty list, and an error while advancing ends the walk with what was found so far.
std::vector<FString> FindContentFiles(const std::filesystem::path& aExtension)
{
    namespace fs = std::filesystem;
    std::vector<FString> paths;
    std::error_code error;
    const fs::path root = FObjectPath::GetContentRoot();
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
    {
        if (it->path().extension() != aExtension || !it->is_regular_file(error))
            continue;
        // An empty result means that the file has no object path, so it is left out.
        const FString path = FObjectPath::FromFile(it->path());
        if (!path.empty())
            paths.push_back(path);
    }
    // The order of directory iteration is unspecified; sorting keeps the list the same from run to
    // run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Parses and checks the text first, then spawns the actors where they were saved, and last shifts
// them together so that their middle lies on aClicked. Selection and level stay untouched if the
// text is refused.
std::size_t AddPrebuild(UUnrealEdEngine& aEditor, const UARVPrebuild& aPrebuild, const FVector& aClicked,
                        std::string& aError)
{
    ULevel* level = GWorld != nullptr ? GWorld->GetPersistentLevel() : nullptr;
    if (level == nullptr)
    {
        aError = "there is no level to place into";
        return 0;
    }
    const std::string fileName = appToUTF8(aPrebuild.GetPathName()) + Extension;
    FMapData data;
    if (!ParseMapText(appToUTF8(aPrebuild.Data), fileName, data, aError))
        return 0;
    for (FMapActor& entry : data.Actors)
    {
        // A class that is not found passes this test, which only looks for world infos; the entry
        // goes on to SpawnMapActors.
        UClass* actorClass = UClass::StaticFindClass(entry.ClassPath);
        if (actorClass != nullptr && actorClass->IsChildOf(AWorldInfo::StaticClass()))
        {
            aError = fileName + ":" + std::to_string(entry.Line) + ": a prebuild holds no world info";
            return 0;
        }
        // The level names them: the prebuild's names are taken once placed.
        entry.Name.clear();
    }
    USelection& selection = aEditor.GetSelectedActors();
    // Emptied before spawning, because the move below runs over the selection and must meet only
    // the actors placed here.
    selection.DeselectAll();
    FScopedTransaction transaction(aEditor.Trans, L"AddPrebuild");
    // The placed actors are told apart by position: those from this index on are new. This relies
    // on spawning adding to the end of the level's list.
    const std::size_t before = level->GetActors().size();
    if (!SpawnMapActors(*level, data, FVector(), fileName, aError))
    {
        selection.NoteSelectionChange();
        return 0;
    }
    const std::vector<AActor*> placed(level->GetActors().begin() + static_cast<std::ptrdiff_t>(before),
                                      level->GetActors().end());
    FBox box;
    for (AActor* actor : placed)
    {
        aEditor.Trans.RecordSpawn(*actor);
        // Terrain is recorded for undo and counted in the result, but it is neither selected nor
        // moved and has no say in the centre.
        if (actor->IsA(ATerrain::StaticClass()))
            continue;
        selection.Select(actor);
        box += actor->Location;
    }
    // The box spans the actors' locations, not their bounds. With actors at (0, 0, 0) and (200,
    // 100, 0) the centre is (100, 50, 0); a click at (500, 500, 0) gives a delta of (400, 450, 0),
    // and they end at (400, 450, 0) and (600, 550, 0). With terrain alone the box is invalid and
    // the delta is zero.
    const FVector delta = box.IsValid ? aClicked - box.GetCenter() : FVector();
    for (AActor* actor : selection.GetSelectedOf<AActor>())
    {
        actor->Location = actor->Location + delta;
        // Cover components with an absolute translation hold world coordinates and would stay
        // behind when their mesh moves, so they get the same delta. Relative ones follow the mesh
        // and must not be shifted twice.
        if (actor->IsA(AStaticMeshActor::StaticClass()))
            for (UPrimitiveComponent* cover : static_cast<AStaticMeshActor*>(actor)->CoverNodeComponents)
                if (cover != nullptr && cover->IsA(UARVCoverNodeComponent::StaticClass()) &&
                    static_cast<UARVCoverNodeComponent*>(cover)->bAbsoluteTranslation)
                    cover->Translation = cover->Translation + delta;
        // Comes after both the actor and its covers have moved, so that the update works from the
        // final positions.
        actor->ForceUpdateComponents(false, true);
        actor->PostEditMove(true);
    }
    selection.NoteSelectionChange();
    if (!placed.empty())
        aEditor.NoteWorldChange(placed.front());
    return placed.size();
}
