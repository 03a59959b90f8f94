#include "platform/engine/UnMapFile.h"

#include "platform/engine/UnEmitter.h"
#include "platform/engine/UnInterp.h"
#include "platform/engine/UnRigidBody.h"

#include "platform/engine/BigWorldEntity.h"
#include "platform/engine/UnCamera.h"
#include "platform/engine/UnFileWrite.h"
#include "platform/engine/UnController.h"
#include "platform/engine/UnGameInfo.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnPlayerStart.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnURL.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace
{
    constexpr const char* Magic = "ARVMap";

    // The engine's classes a map may name are registered before the first
    // look-up (classes register on first use).
    void RegisterMapClasses()
    {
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

    std::string Trim(const std::string& aText)
    {
        const std::size_t first = aText.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            return {};
        const std::size_t last = aText.find_last_not_of(" \t\r");
        return aText.substr(first, last - first + 1);
    }

    bool IsKey(const std::string& aKey)
    {
        if (aKey.empty() || aKey.size() > FObjectPath::MaxElementLength)
            return false;
        for (const char c : aKey)
        {
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
                return false;
        }
        return true;
    }

    // "Word Key=Value Key=Value" of a Begin line: the words after the first two.
    bool ParseHeaderFields(const std::string& aRest, std::vector<std::pair<std::string, std::string>>& aFields)
    {
        std::istringstream words(aRest);
        std::string word;
        while (words >> word)
        {
            const std::size_t equals = word.find('=');
            if (equals == std::string::npos || !IsKey(word.substr(0, equals)))
                return false;
            aFields.emplace_back(word.substr(0, equals), word.substr(equals + 1));
        }
        return true;
    }

    std::string Fail(const std::string& aFileName, std::size_t aLine, const std::string& aMessage)
    {
        return aFileName + ":" + std::to_string(aLine) + ": " + aMessage;
    }

    // One line of a level-script block (or the "Begin Sequence" that opens
    // one; aInOtherBlock when that comes inside an actor or streaming
    // level). 1: taken; -1: refused with aProblem.
    int ParseSequenceLine(const std::string& aLine, std::size_t aLineNumber, FMapData& aOut,
                          std::vector<FMapSequenceObject*>& aStack, std::vector<std::set<FString>>& aNames,
                          std::size_t& aCount, bool aInOtherBlock, std::string& aProblem)
    {
        const auto fail = [&](const std::string& aMessage) {
            aProblem = aMessage;
            return -1;
        };
        std::istringstream words(aLine);
        std::string first, kind, rest;
        words >> first >> kind;
        std::getline(words, rest);
        if (first == "Begin" && (kind == "Sequence" || kind == "Object"))
        {
            if (kind == "Sequence" && (aInOtherBlock || !aStack.empty()))
                return fail("\"Begin Sequence\" inside another block");
            if (kind == "Object" && aStack.empty())
                return fail("\"Begin Object\" outside a sequence");
            std::vector<std::pair<std::string, std::string>> fields;
            if (!ParseHeaderFields(rest, fields))
                return fail("bad field in \"" + aLine + "\"");
            FMapSequenceObject object;
            object.Line = aLineNumber;
            if (kind == "Sequence")
                object.ClassPath = L"Engine.Sequence";
            for (const auto& [key, value] : fields)
            {
                if (key == "Class" && kind == "Object")
                    object.ClassPath = appFromUTF8(value);
                else if (key == "Name")
                    object.Name = appFromUTF8(value);
                else
                    return fail("unknown field '" + key + "' of a level-script " +
                                (kind == "Object" ? "object" : "sequence"));
            }
            if (object.ClassPath.empty())
                return fail("level-script object without Class");
            if (object.Name.empty())
                return fail("level-script object without Name");
            if (const char* problem = FObjectPath::ElementProblem(object.Name))
                return fail("bad level-script object name '" + appToUTF8(object.Name) + "': " + problem);
            if (kind == "Sequence")
            {
                if (object.Name != L"Main_Sequence")
                    return fail("a map's own level script is named Main_Sequence, not '" + appToUTF8(object.Name) + "'");
                if (!aOut.Sequences.empty())
                    return fail("a second Main_Sequence");
                aOut.Sequences.push_back(std::move(object));
                aStack.push_back(&aOut.Sequences.back());
                aNames.emplace_back();
                return 1;
            }
            if (aStack.size() >= FMapLimits::MaxSequenceDepth)
                return fail("level-script objects nested deeper than 16");
            if (++aCount > FMapLimits::MaxSequenceObjects)
                return fail("more than 65536 level-script objects");
            if (!aNames.back().insert(FName(object.Name).GetKey()).second)
                return fail("level-script object name '" + appToUTF8(object.Name) + "' given twice in its sequence");
            FMapSequenceObject& parent = *aStack.back();
            parent.Objects.push_back(std::move(object));
            aStack.push_back(&parent.Objects.back());
            aNames.emplace_back();
            return 1;
        }
        if (aStack.empty())
            return 0;
        if (aLine == "End Object" || aLine == "End Sequence")
        {
            if ((aLine == "End Sequence") != (aStack.size() == 1))
                return fail("\"" + aLine + "\" does not close the block begun at line " +
                            std::to_string(aStack.back()->Line));
            aStack.pop_back();
            aNames.pop_back();
            return 1;
        }
        const std::size_t equals = aLine.find('=');
        if (first == "Begin" || first == "End" || equals == std::string::npos || !IsKey(Trim(aLine.substr(0, equals))))
            return fail("not a \"Key=Value\" line");
        FMapSequenceObject& object = *aStack.back();
        if (object.Properties.size() >= FMapLimits::MaxPropertiesPerActor)
            return fail("more than 256 properties on one level-script object");
        object.Properties.emplace_back(appFromUTF8(Trim(aLine.substr(0, equals))), appFromUTF8(Trim(aLine.substr(equals + 1))));
        object.PropertyLines.push_back(aLineNumber);
        return 1;
    }

    void WriteSequenceObject(const FMapSequenceObject& aObject, std::size_t aDepth, std::string& aText)
    {
        const std::string indent(aDepth * 2, ' ');
        if (aDepth == 0)
            aText += "Begin Sequence Name=" + appToUTF8(aObject.Name) + "\n";
        else
            aText += indent + "Begin Object Class=" + appToUTF8(aObject.ClassPath) + " Name=" + appToUTF8(aObject.Name) + "\n";
        for (const auto& [key, value] : aObject.Properties)
            aText += indent + "  " + appToUTF8(key) + "=" + appToUTF8(value) + "\n";
        for (const FMapSequenceObject& child : aObject.Objects)
            WriteSequenceObject(child, aDepth + 1, aText);
        aText += indent + (aDepth == 0 ? "End Sequence\n" : "End Object\n");
    }
}

bool ParseMapText(const std::string& aText, const std::string& aFileName, FMapData& aOut, std::string& aError)
{
    aOut = FMapData{};
    if (aText.size() > FMapLimits::MaxFileBytes)
    {
        aError = aFileName + ": larger than " + std::to_string(FMapLimits::MaxFileBytes) + " bytes";
        return false;
    }
    enum class EBlock
    {
        None,
        Actor,
        StreamingLevel,
        Sequence,
    };
    EBlock block = EBlock::None;
    std::set<FString> names;
    // The open level-script blocks, outermost first, with the names taken
    // in each.
    std::vector<FMapSequenceObject*> sequenceStack;
    std::vector<std::set<FString>> sequenceNames;
    std::size_t sequenceObjects = 0;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    bool sawMagic = false;
    while (start < aText.size())
    {
        std::size_t end = aText.find('\n', start);
        if (end == std::string::npos)
            end = aText.size();
        const std::string raw = aText.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (raw.size() > FMapLimits::MaxLineLength)
        {
            aError = Fail(aFileName, lineNumber, "line longer than 4096 bytes");
            return false;
        }
        if (raw.find('\0') != std::string::npos)
        {
            aError = Fail(aFileName, lineNumber, "a NUL byte in the text");
            return false;
        }
        // Bytes that are not UTF-8 would be written back as replacement
        // characters: another text, and up to three times as long.
        if (appToUTF8(appFromUTF8(raw)) != raw)
        {
            aError = Fail(aFileName, lineNumber, "the line is not UTF-8 text");
            return false;
        }
        const std::string line = Trim(raw);
        if (!sawMagic)
        {
            std::istringstream words(line);
            std::string magic;
            int version = 0;
            std::string extra;
            if (!(words >> magic >> version) || magic != Magic || (words >> extra))
            {
                aError = Fail(aFileName, lineNumber, "not a map file (the first line must be \"ARVMap 1\")");
                return false;
            }
            if (version != FMapData::Version)
            {
                aError = Fail(aFileName, lineNumber, "map format version " + std::to_string(version) +
                                                         " is not supported (this program reads version 1)");
                return false;
            }
            sawMagic = true;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;

        if (block == EBlock::Sequence || line.rfind("Begin Sequence", 0) == 0)
        {
            std::string problem;
            const int handled = ParseSequenceLine(line, lineNumber, aOut, sequenceStack, sequenceNames,
                                                  sequenceObjects, block != EBlock::None, problem);
            if (handled < 0)
            {
                aError = Fail(aFileName, lineNumber, problem);
                return false;
            }
            block = sequenceStack.empty() ? EBlock::None : EBlock::Sequence;
            if (handled > 0)
                continue;
        }
        if (line.rfind("Begin ", 0) == 0)
        {
            if (block != EBlock::None)
            {
                aError = Fail(aFileName, lineNumber, "\"Begin\" inside another block");
                return false;
            }
            std::istringstream words(line);
            std::string begin, kind;
            words >> begin >> kind;
            std::string rest;
            std::getline(words, rest);
            std::vector<std::pair<std::string, std::string>> fields;
            if (!ParseHeaderFields(rest, fields))
            {
                aError = Fail(aFileName, lineNumber, "bad field in \"" + line + "\"");
                return false;
            }
            if (kind == "Actor")
            {
                if (aOut.Actors.size() >= FMapLimits::MaxActors)
                {
                    aError = Fail(aFileName, lineNumber, "more than 65536 actors");
                    return false;
                }
                FMapActor actor;
                actor.Line = lineNumber;
                for (const auto& [key, value] : fields)
                {
                    if (key == "Class")
                        actor.ClassPath = appFromUTF8(value);
                    else if (key == "Name")
                        actor.Name = appFromUTF8(value);
                    else
                    {
                        aError = Fail(aFileName, lineNumber, "unknown field '" + key + "' of an actor");
                        return false;
                    }
                }
                if (actor.ClassPath.empty())
                {
                    aError = Fail(aFileName, lineNumber, "actor without Class");
                    return false;
                }
                if (!actor.Name.empty())
                {
                    if (const char* problem = FObjectPath::ElementProblem(actor.Name))
                    {
                        aError = Fail(aFileName, lineNumber, "bad actor name '" + appToUTF8(actor.Name) + "': " + problem);
                        return false;
                    }
                    if (!names.insert(FName(actor.Name).GetKey()).second)
                    {
                        aError = Fail(aFileName, lineNumber, "actor name '" + appToUTF8(actor.Name) + "' given twice");
                        return false;
                    }
                }
                aOut.Actors.push_back(std::move(actor));
                block = EBlock::Actor;
                continue;
            }
            if (kind == "StreamingLevel")
            {
                if (!fields.empty())
                {
                    aError = Fail(aFileName, lineNumber, "a streaming level takes its fields on its own lines");
                    return false;
                }
                if (aOut.StreamingLevels.size() >= FMapLimits::MaxStreamingLevels)
                {
                    aError = Fail(aFileName, lineNumber,
                                  "more than " + std::to_string(FMapLimits::MaxStreamingLevels) + " streaming levels");
                    return false;
                }
                aOut.StreamingLevels.emplace_back().Line = lineNumber;
                block = EBlock::StreamingLevel;
                continue;
            }
            aError = Fail(aFileName, lineNumber, "unknown block \"" + kind + "\"");
            return false;
        }
        if (line == "End Actor" || line == "End StreamingLevel")
        {
            const EBlock expected = line == "End Actor" ? EBlock::Actor : EBlock::StreamingLevel;
            if (block != expected)
            {
                aError = Fail(aFileName, lineNumber, "\"" + line + "\" without its \"Begin\"");
                return false;
            }
            if (block == EBlock::StreamingLevel && aOut.StreamingLevels.back().PackageName.empty())
            {
                aError = Fail(aFileName, lineNumber, "streaming level without Package");
                return false;
            }
            block = EBlock::None;
            continue;
        }

        const std::size_t equals = line.find('=');
        if (block == EBlock::None || equals == std::string::npos || !IsKey(Trim(line.substr(0, equals))))
        {
            aError = Fail(aFileName, lineNumber,
                          block == EBlock::None ? "a line outside any block" : "not a \"Key=Value\" line");
            return false;
        }
        const FString key = appFromUTF8(Trim(line.substr(0, equals)));
        const FString value = appFromUTF8(Trim(line.substr(equals + 1)));
        if (block == EBlock::Actor)
        {
            FMapActor& actor = aOut.Actors.back();
            if (actor.Properties.size() >= FMapLimits::MaxPropertiesPerActor)
            {
                aError = Fail(aFileName, lineNumber, "more than 256 properties on one actor");
                return false;
            }
            actor.Properties.emplace_back(key, value);
            actor.PropertyLines.push_back(lineNumber);
            continue;
        }
        FMapStreamingLevel& level = aOut.StreamingLevels.back();
        bool parsed = true;
        if (key == L"Package")
        {
            std::filesystem::path file;
            std::string problem;
            parsed = FObjectPath::ResolveSplit(value, L'/', appToUTF8(appMapExtension()).c_str(), file, problem);
            level.PackageName = value;
        }
        else if (key == L"Origin")
            parsed = MapValue::ParseVector(value, level.Origin);
        else if (key == L"ShouldBeLoaded")
            parsed = MapValue::ParseBool(value, level.bShouldBeLoaded);
        else if (key == L"ShouldBeVisible")
            parsed = MapValue::ParseBool(value, level.bShouldBeVisible);
        else if (key == L"ShouldBeVisibleInEditor")
            parsed = MapValue::ParseBool(value, level.bShouldBeVisibleInEditor);
        else if (key == L"Class")
        {
            parsed = value == ULevelStreamingDistance::StaticClass()->GetPathName() ||
                     value == ULevelStreaming::StaticClass()->GetPathName();
            level.bDistance = value == ULevelStreamingDistance::StaticClass()->GetPathName();
        }
        else if (key == L"MaxDistance")
            parsed = MapValue::ParseFloat(value, level.MaxDistance) && level.MaxDistance >= 0.0f;
        else if (key == L"DrawColor")
            parsed = MapValue::ParseColor(value, level.DrawColor);
        else
        {
            aError = Fail(aFileName, lineNumber, "unknown property '" + appToUTF8(key) + "' of a streaming level");
            return false;
        }
        if (!parsed)
        {
            aError = Fail(aFileName, lineNumber, "bad value '" + appToUTF8(value) + "' of '" + appToUTF8(key) + "'");
            return false;
        }
    }
    if (!sawMagic)
    {
        aError = aFileName + ": empty file, not a map";
        return false;
    }
    if (block != EBlock::None)
    {
        aError = Fail(aFileName, lineNumber, "the file ends inside a block");
        return false;
    }
    return true;
}

std::string WriteMapText(const FMapData& aData)
{
    std::string text = std::string(Magic) + " " + std::to_string(FMapData::Version) + "\n";
    for (const FMapStreamingLevel& level : aData.StreamingLevels)
    {
        text += "Begin StreamingLevel\n";
        text += "  Package=" + appToUTF8(level.PackageName) + "\n";
        text += "  Origin=" + appToUTF8(MapValue::Vector(level.Origin)) + "\n";
        text += "  ShouldBeLoaded=" + appToUTF8(MapValue::Bool(level.bShouldBeLoaded)) + "\n";
        if (!level.bShouldBeVisible)
            text += "  ShouldBeVisible=False\n";
        if (!level.bShouldBeVisibleInEditor)
            text += "  ShouldBeVisibleInEditor=False\n";
        if (level.bDistance)
        {
            text += "  Class=" + appToUTF8(ULevelStreamingDistance::StaticClass()->GetPathName()) + "\n";
            text += "  MaxDistance=" + MapValue::FormatFloat(level.MaxDistance) + "\n";
            text += "  DrawColor=" + appToUTF8(MapValue::Color(level.DrawColor)) + "\n";
        }
        text += "End StreamingLevel\n";
    }
    for (const FMapActor& actor : aData.Actors)
    {
        text += "Begin Actor Class=" + appToUTF8(actor.ClassPath);
        if (!actor.Name.empty())
            text += " Name=" + appToUTF8(actor.Name);
        text += "\n";
        for (const auto& [key, value] : actor.Properties)
            text += "  " + appToUTF8(key) + "=" + appToUTF8(value) + "\n";
        text += "End Actor\n";
    }
    for (const FMapSequenceObject& sequence : aData.Sequences)
        WriteSequenceObject(sequence, 0, text);
    return text;
}

bool SpawnMapActors(ULevel& aLevel, const FMapData& aData, const FVector& aOrigin, const std::string& aFileName,
                    std::string& aError)
{
    RegisterMapClasses();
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
        if (actorClass == nullptr && IsLaterLayerClass(entry.ClassPath))
        {
            // A program without that layer (a tool, a test of the engine)
            // places the rest of the map.
            debugf("Log", "%s:%zu: %ls is not part of this program; the actor is left out", aFileName.c_str(),
                   entry.Line, entry.ClassPath.c_str());
            continue;
        }
        if (actorClass == nullptr || !actorClass->IsChildOf(AActor::StaticClass()) ||
            actorClass->HasAnyClassFlags(CLASS_Abstract))
            return fail(entry.Line, "'" + appToUTF8(entry.ClassPath) + "' is not a class of actors a map can place");
        AActor* actor = nullptr;
        if (actorClass->IsChildOf(AWorldInfo::StaticClass()))
            actor = aLevel.GetWorldInfo();
        else
        {
            actor = aLevel.SpawnActor(actorClass, entry.Name.empty() ? NAME_None : FName(entry.Name));
            if (actor == nullptr)
                return fail(entry.Line, "actor '" + appToUTF8(entry.Name) + "' could not be made");
            spawned.push_back(actor);
        }
        if (actor == nullptr)
            return fail(entry.Line, "the level has no world info");
        for (std::size_t index = 0; index < entry.Properties.size(); ++index)
        {
            const auto& [key, value] = entry.Properties[index];
            FString error;
            if (!actor->ImportProperty(key, value, error))
                return fail(index < entry.PropertyLines.size() ? entry.PropertyLines[index] : entry.Line,
                            appToUTF8(error));
        }
        if (actor != aLevel.GetWorldInfo())
            actor->Location += aOrigin;
        actor->PostImport();
    }
    for (AActor* actor : spawned)
        actor->PostBeginPlay();
    return true;
}

namespace
{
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
            aLine = child.Line;
            UClass* objectClass = UClass::StaticFindClass(child.ClassPath);
            if (objectClass == nullptr || !objectClass->IsChildOf(USequenceObject::StaticClass()) ||
                objectClass->HasAnyClassFlags(CLASS_Abstract))
            {
                aError = "'" + appToUTF8(child.ClassPath) + "' is not a class of level-script objects";
                return false;
            }
            const bool nested = objectClass->IsChildOf(USequence::StaticClass());
            if (!child.Objects.empty() && !nested)
            {
                aError = "objects inside '" + appToUTF8(child.Name) + "', which is not a sequence";
                return false;
            }
            // A nested script is an object of the level, found by level and name.
            UObject* outer = nested ? static_cast<UObject*>(&aLevel) : static_cast<UObject*>(&aSequence);
            auto* object = ConstructObject<USequenceObject>(objectClass, outer, FName(child.Name));
            if (object == nullptr)
            {
                aError = "level-script object '" + appToUTF8(child.Name) + "' could not be made (its name is taken" +
                         (nested ? " in the level)" : ")");
                return false;
            }
            aSequence.AddSequenceObject(object);
            aMade.push_back({&child, object});
            if (!nested)
                continue;
            auto* sequence = static_cast<USequence*>(object);
            sequence->ObjName = child.Name;
            aSequence.NestedSequences.push_back(sequence);
            if (!MakeSequenceObjects(aLevel, child, *sequence, aMade, aLine, aError))
                return false;
        }
        return true;
    }

    void ExportSequenceObject(const USequenceObject& aObject, const ULevel& aLevel, FMapSequenceObject& aOut)
    {
        aOut.ClassPath = aObject.GetClass()->GetPathName();
        aOut.Name = aObject.GetName();
        aObject.ExportProperties(aOut.Properties);
        if (!aObject.IsA(USequence::StaticClass()))
            return;
        // Only the map's own objects: the scripts the game attaches are copies of its own.
        for (const USequenceObject* child : static_cast<const USequence&>(aObject).SequenceObjects)
            if (child != nullptr &&
                (child->GetOuter() == &aObject || (child->IsA(USequence::StaticClass()) && child->GetOuter() == &aLevel)))
                ExportSequenceObject(*child, aLevel, aOut.Objects.emplace_back());
    }
}

namespace
{
    // A script this program cannot make (a class only the game registers,
    // a bad link) leaves the level without a script; its actors stand.
    void SpawnMapScriptOrWarn(ULevel& aLevel, const FMapData& aData, const std::string& aFileName)
    {
        std::string error;
        if (!SpawnMapSequences(aLevel, aData, aFileName, error))
            debugf("Warning", "Level script not made: %s", error.c_str());
    }
}

bool SpawnMapSequences(ULevel& aLevel, const FMapData& aData, const std::string& aFileName, std::string& aError)
{
    ReleaseGameSequence(&aLevel);
    if (aData.Sequences.empty())
        return true;
    RegisterMapClasses();
    const FMapSequenceObject& root = aData.Sequences.front();
    std::size_t line = root.Line;
    const auto fail = [&](const std::string& aMessage) {
        aError = Fail(aFileName, line, aMessage);
        ReleaseGameSequence(&aLevel);
        return false;
    };
    USequence* sequence = CreateGameSequence(&aLevel);
    if (sequence == nullptr)
        return fail("the level's script could not be made");
    std::vector<FMadeSequenceObject> made{{&root, sequence}};
    std::string error;
    if (!MakeSequenceObjects(aLevel, root, *sequence, made, line, error))
        return fail(error);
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
    sequence->InitializeSequence();
    // Play begins on the level: its loaded events fire (their outputs run
    // at the script's next update).
    if (AActor* info = aLevel.GetWorldInfo())
        for (USeqEvent_LevelLoaded* loaded : sequence->FindSeqObjects<USeqEvent_LevelLoaded>())
            loaded->CheckActivate(info, nullptr);
    return true;
}

bool appIsMapActor(const AActor& aActor)
{
    return !aActor.IsPendingKill() && aActor.IsSavedInMap() && !aActor.IsA(AController::StaticClass()) && !aActor.IsA(ACamera::StaticClass()) &&
           !(aActor.IsA(ABigWorldEntity::StaticClass()) && !static_cast<const ABigWorldEntity&>(aActor).IsPlacedInMap()) &&
           !aActor.IsA(AGameInfo::StaticClass());
}

FMapData ExportLevel(const ULevel& aLevel, const FVector& aOrigin, const FMapExportOptions& aOptions)
{
    FMapData data;
    for (AActor* actor : aLevel.GetActors())
    {
        if (actor == nullptr || !appIsMapActor(*actor) || (aOptions.LeaveOut != nullptr && aOptions.LeaveOut(*actor)))
            continue;
        FMapActor entry;
        entry.ClassPath = actor->GetClass()->GetPathName();
        entry.Name = actor->GetName();
        const bool worldInfo = actor == aLevel.GetWorldInfo();
        actor->ExportProperties(entry.Properties);
        for (auto& [key, value] : entry.Properties)
        {
            if (key == L"Location")
                value = MapValue::Vector(actor->Location - aOrigin);
        }
        if (worldInfo)
        {
            // The world info always stands at the origin: its placement is not saved.
            std::erase_if(entry.Properties, [](const auto& aProperty) { return aProperty.first == L"Location"; });
            data.Actors.insert(data.Actors.begin(), std::move(entry));
        }
        else
            data.Actors.push_back(std::move(entry));
    }
    if (const USequence* sequence = GetGameSequence(&aLevel))
        ExportSequenceObject(*sequence, aLevel, data.Sequences.emplace_back());
    return data;
}

bool appReadMapFile(const FString& aMapName, FMapData& aData, std::string& aFileName, std::string& aError)
{
    std::filesystem::path file;
    const std::string extension = appToUTF8(appMapExtension());
    if (!FObjectPath::ResolveSplit(aMapName, L'/', extension.c_str(), file, aError))
        return false;
    aFileName = appToUTF8(aMapName) + extension;
    std::string text;
    if (!appReadFileBytes(file.string(), FMapLimits::MaxFileBytes, text, aError))
        return false;
    // The reader drops a CR at a line's end, but an editor that wrote one
    // may have changed more than the line ends: said once, with the line.
    if (const std::size_t cr = text.find("\r\n"); cr != std::string::npos)
        debugf("Warning", "%s:%zu: the map's lines end in CR-LF; the CRs are dropped", aFileName.c_str(),
               static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cr), '\n')) + 1);
    return ParseMapText(text, aFileName, aData, aError);
}

bool LoadMapIntoWorld(UWorld& aWorld, const FString& aMapName, std::string& aError)
{
    FMapData data;
    std::string fileName;
    return appReadMapFile(aMapName, data, fileName, aError) &&
           LoadMapDataIntoWorld(aWorld, aMapName, data, fileName, aError);
}

namespace
{
    // Set by appSetKeepMapForms.
    bool GKeepMapForms = false;
}

bool LoadMapDataIntoWorld(UWorld& aWorld, const FString& aMapName, const FMapData& data, const std::string& fileName,
                          std::string& aError)
{
    aWorld.CleanupWorld();
    ULevel* persistent = aWorld.GetPersistentLevel();
    if (persistent == nullptr)
    {
        aError = "the world has no persistent level";
        return false;
    }
    aWorld.MapName = aMapName;
    persistent->Package = UPackage::ForMap(aMapName);
    if (persistent->Package != nullptr)
        persistent->Package->SetDirtyFlag(false);
    // The last map's script goes with its actors, also when this map fails.
    ReleaseGameSequence(persistent);
    if (!SpawnMapActors(*persistent, data, FVector(), fileName, aError))
        return false;
    SpawnMapScriptOrWarn(*persistent, data, fileName);
    for (const FMapStreamingLevel& entry : data.StreamingLevels)
    {
        ULevelStreaming* streaming = appMakeStreamingLevel(aWorld, entry);
        if (streaming == nullptr)
            continue;
        aWorld.StreamingLevels.push_back(streaming);
        if (entry.bShouldBeLoaded)
            appLoadStreamingLevel(aWorld, *streaming, fileName);
    }
    std::filesystem::path file;
    if (std::string error; GKeepMapForms && FObjectPath::ResolveSplit(aMapName, L'/', appToUTF8(appMapExtension()).c_str(), file, error))
        appKeepMapForm(*persistent, FVector(), &aWorld.StreamingLevels, file.string());
    return true;
}

bool appLoadStreamingLevel(UWorld& aWorld, ULevelStreaming& aStreaming, const std::string& aWorldFile)
{
    if (aStreaming.LoadedLevel != nullptr)
        return true;
    if (aStreaming.bLoadFailed)
        return false;
    std::size_t worldActors = 0;
    // What the maps placed: the world info each level makes is not counted.
    for (ULevel* loaded : aWorld.GetLevels())
        worldActors += loaded->GetActors().size() - (loaded->GetWorldInfo() != nullptr ? 1 : 0);
    std::size_t index = 0;
    for (ULevelStreaming* other : aWorld.StreamingLevels)
        if (++index, other == &aStreaming)
            break;
    FMapData levelData;
    std::string levelFile;
    std::string error;
    ULevel* level = nullptr;
    if (appReadMapFile(aStreaming.PackageName, levelData, levelFile, error) &&
        levelData.Actors.size() > FMapLimits::MaxWorldActors - std::min(worldActors, FMapLimits::MaxWorldActors))
        error = "the world would hold more than " + std::to_string(FMapLimits::MaxWorldActors) + " actors";
    else if (error.empty())
    {
        // A level dropped earlier keeps its name until it is collected.
        FName name(L"StreamingLevel_" + std::to_wstring(index));
        while (UObject::StaticFindObject(nullptr, &aWorld, name) != nullptr)
            name = FName(L"StreamingLevel_" + std::to_wstring(++index));
        level = ULevel::CreateLevel(&aWorld, name);
        if (level == nullptr)
            error = "its level could not be made";
    }
    if (level != nullptr && !SpawnMapActors(*level, levelData, aStreaming.Origin, levelFile, error))
    {
        level->Cleanup();
        level = nullptr;
    }
    if (level == nullptr)
    {
        aStreaming.bLoadFailed = true;
        debugf("Warning", "Streaming level %s of %s not loaded: %s", appToUTF8(aStreaming.PackageName).c_str(),
               aWorldFile.c_str(), error.c_str());
        return false;
    }
    level->Package = UPackage::ForMap(aStreaming.PackageName);
    if (level->Package != nullptr)
        level->Package->SetDirtyFlag(false);
    SpawnMapScriptOrWarn(*level, levelData, levelFile);
    if (std::filesystem::path file; GKeepMapForms && FObjectPath::ResolveSplit(aStreaming.PackageName, L'/',
                                                                           appToUTF8(appMapExtension()).c_str(), file, error))
        appKeepMapForm(*level, aStreaming.Origin, nullptr, file.string());
    if (!levelData.StreamingLevels.empty())
        debugf("Warning", "%s: the streaming levels of a streaming level are not loaded", levelFile.c_str());
    aStreaming.LoadedLevel = level;
    return true;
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
            const FString path =
                terrain->HeightmapPath.empty() ? aObjectPath + L"." + terrain->GetName() + L"_Heights" : terrain->HeightmapPath;
            std::filesystem::path file;
            if (!FObjectPath::Resolve(path, ".png", file, aError))
                return false;
            std::error_code error;
            std::filesystem::create_directories(file.parent_path(), error);
            FImageGray16 image;
            image.SizeX = terrain->NumVerticesX;
            image.SizeY = terrain->NumVerticesY;
            image.Samples = terrain->Heights;
            if (!appSavePNGGray16File(file.string(), image, aError))
                return false;
            terrain->HeightmapPath = path;
            terrain->MarkHeightsSaved();
        }
        return true;
    }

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
        aOut.Size = std::filesystem::file_size(aOut.File, error);
        if (error)
            return false;
        aOut.WriteTime = std::filesystem::last_write_time(aOut.File, error).time_since_epoch().count();
        return !error;
    }

    void KeepForm(ULevel& aLevel, const std::string& aFile, std::string aText)
    {
        ULevel::FKeptMapForm kept;
        if (StatMapFile(aFile, kept))
            kept.Text = std::move(aText);
        else
            kept = {};
        aLevel.KeptMapForm = std::move(kept);
    }

    // The whole text is compared, not the changed mark alone: an edit that
    // did not mark its level is still written.
    bool IsKeptAsIs(const ULevel& aLevel, const std::string& aFile, const std::string& aText)
    {
        const ULevel::FKeptMapForm& kept = aLevel.KeptMapForm;
        ULevel::FKeptMapForm now;
        return aLevel.Package != nullptr && !aLevel.Package->IsDirty() && !kept.File.empty() &&
               StatMapFile(aFile, now) && now.File == kept.File && now.Size == kept.Size &&
               now.WriteTime == kept.WriteTime && aText == kept.Text;
    }

    bool SaveLevel(ULevel& aLevel, const FVector& aOrigin, const std::vector<ULevelStreaming*>* aStreaming,
                   const std::string& aFile, std::string& aError, const FMapExportOptions& aOptions)
    {
        std::error_code absoluteError;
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
        std::string text = MapTextOf(aLevel, aOrigin, aStreaming, aOptions);
        if (IsKeptAsIs(aLevel, aFile, text))
        {
            debugf("Editor", "%s: nothing changed, the file is left as it is", aFile.c_str());
            return true;
        }
        if (!appSaveFileReplacing(aFile, text, aError))
            return false;
        KeepForm(aLevel, aFile, std::move(text));
        if (aLevel.Package != nullptr)
            aLevel.Package->SetDirtyFlag(false);
        return true;
    }
}

void appSetKeepMapForms(bool aKeep)
{
    GKeepMapForms = aKeep;
}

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
    return SaveLevel(*persistent, FVector(), &aWorld.StreamingLevels, aFile, aError, aOptions);
}

bool SaveWorldToMap(UWorld& aWorld, const std::string& aFile, std::string& aError, const FMapExportOptions& aOptions)
{
    if (!SavePersistentLevelToMap(aWorld, aFile, aError, aOptions))
        return false;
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
    return FObjectPath::ResolveSplit(aStreaming.PackageName, L'/', appToUTF8(appMapExtension()).c_str(), file, aError) &&
           SaveLevel(*aStreaming.LoadedLevel, aStreaming.Origin, nullptr, file.string(), aError, aOptions);
}
