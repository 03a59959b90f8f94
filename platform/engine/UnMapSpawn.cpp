// Map data into a level (UnMapFile.h): its actors spawned with their
// properties, its level script made object by object.
#include "platform/engine/UnMapFile.h"

#include "platform/engine/UnEmitter.h"
#include "platform/engine/UnInterp.h"
#include "platform/engine/UnRigidBody.h"

#include "platform/engine/UnCamera.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFileInternal.h"
#include "platform/engine/UnPlayerStart.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorldInfo.h"

namespace
{
    using MapFileInternal::Fail;

    // The engine's classes a map may name are registered before the first
    // look-up (classes register on first use).
    void RegisterMapClasses()
    {
        // A static initialised by a lambda runs its body once, at the first call; later calls cost
        // only the check.
        static const bool registered = [] {
            AWorldInfo::StaticClass();
            AStaticMeshActor::StaticClass();
            ATerrain::StaticClass();
            ABrush::StaticClass();
            APlayerStart::StaticClass();
            ACameraActor::StaticClass();
            USequence::StaticClass();
            USequenceAction::StaticClass();
            USeqAct_Latent::StaticClass();
            USeqEvent_Console::StaticClass();
            USeqEvent_LevelLoaded::StaticClass();
            USeqVar_Object::StaticClass();
            USeqVar_ObjectList::StaticClass();
            USeqVar_Float::StaticClass();
            USeqVar_Int::StaticClass();
            USeqVar_Bool::StaticClass();
            USeqVar_String::StaticClass();
            USeqVar_Name::StaticClass();
            USeqVar_Vector::StaticClass();
            // The engine's effects: emitters, rigid-body pushes and matinee.
            AEmitter::StaticClass();
            USeqAct_SpawnEmitter::StaticClass();
            USeqAct_RadialImpulse::StaticClass();
            USeqAct_Interp::StaticClass();
            UInterpTrackFloatProperty::StaticClass();
            UInterpTrackEvent::StaticClass();
            return true;
        }();
        // Marks the variable as used, since its value is never needed.
        static_cast<void>(registered);
    }

    // Actor classes that maps may name and that the game's higher layers
    // register (the world's sound registers the ambient sounds when its
    // device is made).
    bool IsLaterLayerClass(const FString& aClassPath)
    {
        return aClassPath == L"Engine.AmbientSoundARV" || aClassPath == L"ARVGame.ARVSequenceTargetDummy" ||
               aClassPath == L"Engine.KActor" || aClassPath == L"Engine.KActorSpawnable";
    }
}

// Works in two passes: each actor is spawned, given its properties and moved by aOrigin, and only
// when all entries have succeeded does PostBeginPlay run. On failure aError names the file and
// line, and the actors made so far are destroyed.
bool SpawnMapActors(ULevel& aLevel, const FMapData& aData, const FVector& aOrigin, const std::string& aFileName,
                    std::string& aError)
{
    RegisterMapClasses();
    // Holds only actors made by this call. The world info is not among them, so a failure does not
    // destroy it, though properties already imported into it remain.
    std::vector<AActor*> spawned;
    const auto fail = [&](std::size_t aLine, const std::string& aMessage) {
        aError = Fail(aFileName, aLine, aMessage);
        for (AActor* actor : spawned)
            aLevel.DestroyActor(actor);
        return false;
    };
    for (const FMapActor& entry : aData.Actors)
    {
        UClass* actorClass = UClass::StaticFindClass(entry.ClassPath);
        // Only a class that is both unknown and on the later-layer list is skipped; once its layer
        // has registered it, the actor is spawned like the others.
        if (actorClass == nullptr && IsLaterLayerClass(entry.ClassPath))
        {
            // A program without that layer (a tool, a test of the engine)
            // places the rest of the map.
            debugf("Log", "%s:%zu: %ls is not part of this program; the actor is left out", aFileName.c_str(),
                   entry.Line, entry.ClassPath.c_str());
            continue;
        }
        // Any other unknown name, a class that is no actor, or an abstract class rejects the whole
        // map.
        if (actorClass == nullptr || !actorClass->IsChildOf(AActor::StaticClass()) ||
            actorClass->HasAnyClassFlags(CLASS_Abstract))
            return fail(entry.Line, "'" + appToUTF8(entry.ClassPath) + "' is not a class of actors a map can place");
        AActor* actor = nullptr;
        // The level already owns its world info, so such an entry sets properties on that one
        // instead of spawning a second.
        if (actorClass->IsChildOf(AWorldInfo::StaticClass()))
            actor = aLevel.GetWorldInfo();
        else
        {
            // An entry without a name passes NAME_None instead of a name made from empty text.
            actor = aLevel.SpawnActor(actorClass, entry.Name.empty() ? NAME_None : FName(entry.Name));
            if (actor == nullptr)
                return fail(entry.Line, "actor '" + appToUTF8(entry.Name) + "' could not be made");
            spawned.push_back(actor);
        }
        if (actor == nullptr)
            return fail(entry.Line, "the level has no world info");
        // Properties are applied in file order. PropertyLines runs parallel to Properties but may
        // be shorter, as in data built by ExportLevel, and then an error points to the actor's own
        // line.
        for (std::size_t index = 0; index < entry.Properties.size(); ++index)
        {
            const auto& [key, value] = entry.Properties[index];
            FString error;
            if (!actor->ImportProperty(key, value, error))
                return fail(index < entry.PropertyLines.size() ? entry.PropertyLines[index] : entry.Line,
                            appToUTF8(error));
        }
        // The shift must follow the import, which would otherwise overwrite it: a saved X=200 with
        // an origin of X=1000 ends at X=1200. The world info is not moved.
        if (actor != aLevel.GetWorldInfo())
            actor->Location += aOrigin;
        // Called once the properties and the final location are in place.
        actor->PostImport();
    }
    // A separate pass, so that every actor of the map exists with its properties before the first
    // PostBeginPlay runs. The world info does not get this call here.
    for (AActor* actor : spawned)
        actor->PostBeginPlay();
    return true;
}

namespace
{
    // Pairs a made object with the map entry it came from, so that the later passes can import its
    // properties and name its line. Entry points into the map data, which must outlive the list.
    struct FMadeSequenceObject
    {
        const FMapSequenceObject* Entry;
        USequenceObject* Object;
    };

    // Makes the objects inside aEntry (without their properties) in aSequence.
    bool MakeSequenceObjects(ULevel& aLevel, const FMapSequenceObject& aEntry, USequence& aSequence,
                             std::vector<FMadeSequenceObject>& aMade, std::size_t& aLine, std::string& aError)
    {
        for (const FMapSequenceObject& child : aEntry.Objects)
        {
            // Set before any check, so the caller's error message points to the child that failed,
            // however deep it is nested.
            aLine = child.Line;
            UClass* objectClass = UClass::StaticFindClass(child.ClassPath);
            if (objectClass == nullptr || !objectClass->IsChildOf(USequenceObject::StaticClass()) ||
                objectClass->HasAnyClassFlags(CLASS_Abstract))
            {
                aError = "'" + appToUTF8(child.ClassPath) + "' is not a class of level-script objects";
                return false;
            }
            // Decides both the outer and whether the object may have children: only sequences may
            // contain other objects.
            const bool nested = objectClass->IsChildOf(USequence::StaticClass());
            if (!child.Objects.empty() && !nested)
            {
                aError = "objects inside '" + appToUTF8(child.Name) + "', which is not a sequence";
                return false;
            }
            // A nested script is an object of the level, found by level and name.
            UObject* outer = nested ? static_cast<UObject*>(&aLevel) : static_cast<UObject*>(&aSequence);
            // A null result is reported as a name that is already taken. For a nested sequence the
            // name must be free in the whole level, for other objects only within their sequence.
            auto* object = ConstructObject<USequenceObject>(objectClass, outer, FName(child.Name));
            if (object == nullptr)
            {
                aError = "level-script object '" + appToUTF8(child.Name) + "' could not be made (its name is taken" +
                         (nested ? " in the level)" : ")");
                return false;
            }
            aSequence.AddSequenceObject(object);
            // A parent is listed before its children, and the list spans all depths, so the caller
            // can run over it without recursion.
            aMade.push_back({&child, object});
            if (!nested)
                continue;
            auto* sequence = static_cast<USequence*>(object);
            sequence->ObjName = child.Name;
            aSequence.NestedSequences.push_back(sequence);
            // On failure the objects made so far are left in place; SpawnMapSequences releases the
            // whole script.
            if (!MakeSequenceObjects(aLevel, child, *sequence, aMade, aLine, aError))
                return false;
        }
        return true;
    }
}

// Replaces the level's script in steps: make all objects, import all properties, check all links,
// then initialise. Any failure releases the new script, so the level is left without one rather
// than with half of one.
bool SpawnMapSequences(ULevel& aLevel, const FMapData& aData, const std::string& aFileName, std::string& aError)
{
    // The old script goes first, even when the map brings none, so a map without sequences clears
    // the level's script.
    ReleaseGameSequence(&aLevel);
    if (aData.Sequences.empty())
        return true;
    RegisterMapClasses();
    const FMapSequenceObject& root = aData.Sequences.front();
    std::size_t line = root.Line;
    // Captures line by reference, so the message uses the line reached at the time of the failure
    // and not the root's.
    const auto fail = [&](const std::string& aMessage) {
        aError = Fail(aFileName, line, aMessage);
        ReleaseGameSequence(&aLevel);
        return false;
    };
    USequence* sequence = CreateGameSequence(&aLevel);
    if (sequence == nullptr)
        return fail("the level's script could not be made");
    // The root is put in by hand, because MakeSequenceObjects adds only what lies inside it and
    // the root has properties to import too.
    std::vector<FMadeSequenceObject> made{{&root, sequence}};
    std::string error;
    if (!MakeSequenceObjects(aLevel, root, *sequence, made, line, error))
        return fail(error);
    // Runs only after every object has been made, so a property can refer to an object that stands
    // later in the file.
    for (const auto& [entry, object] : made)
    {
        for (std::size_t index = 0; index < entry->Properties.size(); ++index)
        {
            const auto& [key, value] = entry->Properties[index];
            FString problem;
            if (!object->ImportProperty(key, value, aLevel, problem))
            {
                line = index < entry->PropertyLines.size() ? entry->PropertyLines[index] : entry->Line;
                return fail(appToUTF8(problem));
            }
        }
    }
    // Links are checked after all imports, when the linked ops have their own properties. Input
    // indexes count from 0: an op with 2 inputs accepts 0 and 1, and a link to 2 rejects the map.
    for (const auto& [entry, object] : made)
    {
        if (!object->IsA(USequenceOp::StaticClass()))
            continue;
        for (const FSeqOpOutputLink& output : static_cast<const USequenceOp*>(object)->OutputLinks)
            for (const FSeqOpOutputInputLink& link : output.Links)
                if (link.InputLinkIdx >= link.LinkedOp->InputLinkCount)
                {
                    line = entry->Line;
                    return fail("'" + appToUTF8(entry->Name) + "' links to input " +
                                std::to_string(link.InputLinkIdx) + " of '" + appToUTF8(link.LinkedOp->GetName()) +
                                "', which has " + std::to_string(link.LinkedOp->InputLinkCount));
                }
    }
    // Reached only with a complete, checked script, so initialisation never sees a link beyond an
    // op's inputs.
    sequence->InitializeSequence();
    // Play begins on the level: its loaded events fire (their outputs run
    // at the script's next update).
    if (AActor* info = aLevel.GetWorldInfo())
        for (USeqEvent_LevelLoaded* loaded : sequence->FindSeqObjects<USeqEvent_LevelLoaded>())
            loaded->CheckActivate(info, nullptr);
    return true;
}
