// Saving levels as map files (UnMapFile.h): a level exported as map data,
// its terrains' edited heights, and the kept map forms that let a save
// leave an unchanged file as it is.
#include "platform/engine/UnMapFile.h"

#include "platform/engine/BigWorldEntity.h"
#include "platform/engine/UnCamera.h"
#include "platform/engine/UnController.h"
#include "platform/engine/UnFileWrite.h"
#include "platform/engine/UnGameInfo.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnURL.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <filesystem>

namespace
{
    // Fills aOut with one script object and, for a sequence, with its children by calling itself
    // for each. Each call appends to its own parent's Objects, so the reference handed down stays
    // valid while the deeper levels grow.
    void ExportSequenceObject(const USequenceObject& aObject, const ULevel& aLevel, FMapSequenceObject& aOut)
    {
        aOut.ClassPath = aObject.GetClass()->GetPathName();
        aOut.Name = aObject.GetName();
        aObject.ExportProperties(aOut.Properties);
        // Other objects hold no children and end here. For a sequence, a child counts when its
        // outer is that sequence, or when it is a nested sequence whose outer is the level, which
        // is how MakeSequenceObjects creates them.
        if (!aObject.IsA(USequence::StaticClass()))
            return;
        // Only the map's own objects: the scripts the game attaches are copies of its own.
        for (const USequenceObject* child : static_cast<const USequence&>(aObject).SequenceObjects)
            if (child != nullptr &&
                (child->GetOuter() == &aObject || (child->IsA(USequence::StaticClass()) && child->GetOuter() == &aLevel)))
                ExportSequenceObject(*child, aLevel, aOut.Objects.emplace_back());
    }
}

bool appIsMapActor(const AActor& aActor)
{
    // Controllers, cameras, the game info and big-world entities that were not placed in the map
    // are kept out even when IsSavedInMap allows them.
    return !aActor.IsPendingKill() && aActor.IsSavedInMap() && !aActor.IsA(AController::StaticClass()) && !aActor.IsA(ACamera::StaticClass()) &&
           !(aActor.IsA(ABigWorldEntity::StaticClass()) && !static_cast<const ABigWorldEntity&>(aActor).IsPlacedInMap()) &&
           !aActor.IsA(AGameInfo::StaticClass());
}

// Builds the map data in memory without touching a file. Positions are written relative to
// aOrigin, and SpawnMapActors adds the origin back: with an origin of X=1000, an actor at X=1200
// is saved as X=200.
FMapData ExportLevel(const ULevel& aLevel, const FVector& aOrigin, const FMapExportOptions& aOptions)
{
    FMapData data;
    for (AActor* actor : aLevel.GetActors())
    {
        // LeaveOut is optional and is asked only about actors that have already passed
        // appIsMapActor.
        if (actor == nullptr || !appIsMapActor(*actor) || (aOptions.LeaveOut != nullptr && aOptions.LeaveOut(*actor)))
            continue;
        FMapActor entry;
        entry.ClassPath = actor->GetClass()->GetPathName();
        entry.Name = actor->GetName();
        const bool worldInfo = actor == aLevel.GetWorldInfo();
        actor->ExportProperties(entry.Properties);
        // Replaces the location text that ExportProperties wrote. An actor that exported no
        // Location gets none added here.
        for (auto& [key, value] : entry.Properties)
        {
            if (key == L"Location")
                value = MapValue::Vector(actor->Location - aOrigin);
        }
        if (worldInfo)
        {
            // The world info always stands at the origin: its placement is not saved.
            std::erase_if(entry.Properties, [](const auto& aProperty) { return aProperty.first == L"Location"; });
            // The world info goes to the front, so it comes first in the data wherever it stands
            // in the level's actor list.
            data.Actors.insert(data.Actors.begin(), std::move(entry));
        }
        else
            data.Actors.push_back(std::move(entry));
    }
    // At most one root sequence is written, and SpawnMapSequences reads just the first one back.
    if (const USequence* sequence = GetGameSequence(&aLevel))
        ExportSequenceObject(*sequence, aLevel, data.Sequences.emplace_back());
    return data;
}

namespace
{
    // The height PNG of each terrain of aLevel whose heights changed (or
    // have no file yet: it gets "<aObjectPath>.<terrain>_Heights").
    bool SaveEditedHeights(const ULevel& aLevel, const FString& aObjectPath, std::string& aError)
    {
        for (AActor* actor : aLevel.GetActors())
        {
            if (actor == nullptr || actor->IsPendingKill() || !actor->IsA(ATerrain::StaticClass()))
                continue;
            auto* terrain = static_cast<ATerrain*>(actor);
            if (!terrain->HeightsEdited())
                continue;
            // A terrain that already has a path keeps it. Otherwise a terrain T in a map with
            // object path P gets P.T_Heights.
            const FString path =
                terrain->HeightmapPath.empty() ? aObjectPath + L"." + terrain->GetName() + L"_Heights" : terrain->HeightmapPath;
            std::filesystem::path file;
            if (!FObjectPath::Resolve(path, ".png", file, aError))
                return false;
            // The result of making the folder is not examined here; a folder that is still missing
            // shows up as a failed PNG write below.
            std::error_code error;
            std::filesystem::create_directories(file.parent_path(), error);
            FImageGray16 image;
            image.SizeX = terrain->NumVerticesX;
            image.SizeY = terrain->NumVerticesY;
            image.Samples = terrain->Heights;
            if (!appSavePNGGray16File(file.string(), image, aError))
                return false;
            // The path and the saved mark are set only after the PNG is written, so a terrain
            // whose write failed still counts as edited at the next save. Terrains handled before
            // the failure keep their new state.
            terrain->HeightmapPath = path;
            terrain->MarkHeightsSaved();
        }
        return true;
    }

    // The full text a save would write. A null aStreaming means the map lists no streaming levels,
    // as for a level that is itself streamed in.
    std::string MapTextOf(const ULevel& aLevel, const FVector& aOrigin, const std::vector<ULevelStreaming*>* aStreaming,
                          const FMapExportOptions& aOptions)
    {
        FMapData data = ExportLevel(aLevel, aOrigin, aOptions);
        if (aStreaming != nullptr)
            for (const ULevelStreaming* streaming : *aStreaming)
                if (streaming != nullptr)
                    data.StreamingLevels.push_back(appDescribeStreamingLevel(*streaming));
        return WriteMapText(data);
    }

    // aFile's normal absolute path, its size and write time; false when it
    // is not there.
    bool StatMapFile(const std::string& aFile, ULevel::FKeptMapForm& aOut)
    {
        std::error_code error;
        aOut.File = std::filesystem::absolute(aFile, error).lexically_normal().string();
        // The error-code overloads report a missing file through error instead of throwing. On
        // failure aOut is already partly filled, so callers must not use it.
        aOut.Size = std::filesystem::file_size(aOut.File, error);
        if (error)
            return false;
        // The write time is kept as a bare tick count, which is enough because it is only compared
        // for equality.
        aOut.WriteTime = std::filesystem::last_write_time(aOut.File, error).time_since_epoch().count();
        return !error;
    }

    // Remembers aText together with the size and time of the file as it is on disk now, so it has
    // to run after the file is written.
    void KeepForm(ULevel& aLevel, const std::string& aFile, std::string aText)
    {
        ULevel::FKeptMapForm kept;
        if (StatMapFile(aFile, kept))
            kept.Text = std::move(aText);
        else
            kept = {};
        // If the file could not be examined, an empty form is stored. Its empty File makes
        // IsKeptAsIs answer false, and the next save writes the file.
        aLevel.KeptMapForm = std::move(kept);
    }

    // The whole text is compared, not the changed mark alone: an edit that
    // did not mark its level is still written.
    bool IsKeptAsIs(const ULevel& aLevel, const std::string& aFile, const std::string& aText)
    {
        const ULevel::FKeptMapForm& kept = aLevel.KeptMapForm;
        ULevel::FKeptMapForm now;
        // A file changed on disk since the form was kept differs in size or time and is written
        // again. A level without a package never counts as unchanged.
        return aLevel.Package != nullptr && !aLevel.Package->IsDirty() && !kept.File.empty() &&
               StatMapFile(aFile, now) && now.File == kept.File && now.Size == kept.Size &&
               now.WriteTime == kept.WriteTime && aText == kept.Text;
    }

    bool SaveLevel(ULevel& aLevel, const FVector& aOrigin, const std::vector<ULevelStreaming*>* aStreaming,
                   const std::string& aFile, std::string& aError, const FMapExportOptions& aOptions)
    {
        std::error_code absoluteError;
        // The object path is worked out before anything is written, so a target outside the
        // content folder fails without leaving files behind.
        const FString objectPath =
            FObjectPath::FromFile(std::filesystem::absolute(aFile, absoluteError).lexically_normal());
        if (objectPath.empty())
        {
            aError = aFile + ": not inside the content folder " + FObjectPath::GetContentRoot().string();
            return false;
        }
        // Heights first: a map never names a PNG that is not written.
        if (!SaveEditedHeights(aLevel, objectPath, aError))
            return false;
        // Built after the heights are saved, because SaveEditedHeights may just have given a
        // terrain its HeightmapPath.
        std::string text = MapTextOf(aLevel, aOrigin, aStreaming, aOptions);
        if (IsKeptAsIs(aLevel, aFile, text))
        {
            debugf("Editor", "%s: nothing changed, the file is left as it is", aFile.c_str());
            return true;
        }
        // When the write fails, the kept form and the dirty flag stay as they were, so a later
        // save tries again.
        if (!appSaveFileReplacing(aFile, text, aError))
            return false;
        KeepForm(aLevel, aFile, std::move(text));
        // IsKeptAsIs requires a clean package, so without this reset each later save would write
        // the file again.
        if (aLevel.Package != nullptr)
            aLevel.Package->SetDirtyFlag(false);
        return true;
    }
}

// Records the level's present text as the content of aFile without writing it. Origin, streaming
// list and options must match those of the later save; otherwise the texts differ and the file is
// rewritten. The dirty flag is left alone.
void appKeepMapForm(ULevel& aLevel, const FVector& aOrigin, const std::vector<ULevelStreaming*>* aStreaming,
                    const std::string& aFile, const FMapExportOptions& aOptions)
{
    KeepForm(aLevel, aFile, MapTextOf(aLevel, aOrigin, aStreaming, aOptions));
}

bool SavePersistentLevelToMap(UWorld& aWorld, const std::string& aFile, std::string& aError,
                              const FMapExportOptions& aOptions)
{
    ULevel* persistent = aWorld.GetPersistentLevel();
    if (persistent == nullptr)
    {
        aError = "the world has no persistent level";
        return false;
    }
    // The persistent level is saved with a zero origin, so its positions stay world positions, and
    // it is the one that lists the streaming levels.
    return SaveLevel(*persistent, FVector(), &aWorld.StreamingLevels, aFile, aError, aOptions);
}

// Saves the persistent level first, then each loaded streaming level. The first failure stops the
// run, and files written before it stay written.
bool SaveWorldToMap(UWorld& aWorld, const std::string& aFile, std::string& aError, const FMapExportOptions& aOptions)
{
    if (!SavePersistentLevelToMap(aWorld, aFile, aError, aOptions))
        return false;
    // Levels that are not loaded are passed over, since SaveStreamingLevelToMap would report them
    // as errors.
    for (const ULevelStreaming* streaming : aWorld.StreamingLevels)
        if (streaming != nullptr && streaming->LoadedLevel != nullptr &&
            !SaveStreamingLevelToMap(*streaming, aError, aOptions))
            return false;
    return true;
}

bool SaveStreamingLevelToMap(const ULevelStreaming& aStreaming, std::string& aError, const FMapExportOptions& aOptions)
{
    if (aStreaming.LoadedLevel == nullptr)
    {
        aError = appToUTF8(aStreaming.PackageName) + ": not loaded";
        return false;
    }
    std::filesystem::path file;
    // The target file follows from the package name. Subtracting the level's Origin keeps the file
    // independent of where the level is placed in the world.
    return FObjectPath::ResolveSplit(aStreaming.PackageName, L'/', appToUTF8(appMapExtension()).c_str(), file, aError) &&
           SaveLevel(*aStreaming.LoadedLevel, aStreaming.Origin, nullptr, file.string(), aError, aOptions);
}
