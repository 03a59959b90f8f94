// The map file's text (UnMapFile.h): ParseMapText reads it into map data,
// checking every line against the format and the limits; WriteMapText
// writes map data back the same way.
#include "platform/engine/UnMapFile.h"

#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnMapFileInternal.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnURL.h"

#include <filesystem>
#include <set>
#include <sstream>

namespace
{
    using MapFileInternal::Fail;

    // Shared by the reader and the writer, so both agree on the first word of the text.
    constexpr const char* Magic = "ARVMap";

    // Strips blanks, tabs and the carriage return that a file with CRLF line ends leaves on each
    // line. Text of nothing else comes back empty: "  Origin=1\r" gives "Origin=1", and "\r" gives
    // "".
    std::string Trim(const std::string& aText)
    {
        const std::size_t first = aText.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            return {};
        const std::size_t last = aText.find_last_not_of(" \t\r");
        return aText.substr(first, last - first + 1);
    }

    // Accepts 1 to MaxElementLength ASCII letters, digits and underscores. The ranges are spelt
    // out so that the result does not depend on the locale, and bytes of multi-byte characters are
    // refused.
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
            // Words are split at white space, so a header value cannot hold a space: "Name=My
            // Light" fails at "Light", which has no '='. The first '=' divides the word, later
            // ones belong to the value, and "Name=" passes with an empty value that the callers
            // judge.
            const std::size_t equals = word.find('=');
            if (equals == std::string::npos || !IsKey(word.substr(0, equals)))
                return false;
            aFields.emplace_back(word.substr(0, equals), word.substr(equals + 1));
        }
        return true;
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
        // Both kinds share the header checks below and part only when the finished object is
        // stored.
        if (first == "Begin" && (kind == "Sequence" || kind == "Object"))
        {
            // A sequence may only open at the top level, and an object only inside a sequence or
            // another object.
            if (kind == "Sequence" && (aInOtherBlock || !aStack.empty()))
                return fail("\"Begin Sequence\" inside another block");
            if (kind == "Object" && aStack.empty())
                return fail("\"Begin Object\" outside a sequence");
            std::vector<std::pair<std::string, std::string>> fields;
            if (!ParseHeaderFields(rest, fields))
                return fail("bad field in \"" + aLine + "\"");
            FMapSequenceObject object;
            object.Line = aLineNumber;
            // The class of a sequence is fixed; the loop below refuses a Class field on its line.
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
                // With the fixed name above this allows one sequence a file, so aOut.Sequences
                // never grows while the stack points into it.
                if (!aOut.Sequences.empty())
                    return fail("a second Main_Sequence");
                aOut.Sequences.push_back(std::move(object));
                aStack.push_back(&aOut.Sequences.back());
                // aStack and aNames grow and shrink together: the last set holds the names taken
                // directly inside the innermost open block. The same name may thus appear again in
                // a different block.
                aNames.emplace_back();
                return 1;
            }
            // The sequence itself takes one of the levels, as it is the bottom entry of the stack.
            if (aStack.size() >= FMapLimits::MaxSequenceDepth)
                return fail("level-script objects nested deeper than 16");
            // Counts objects over the whole file, at every depth; the sequence is not counted.
            if (++aCount > FMapLimits::MaxSequenceObjects)
                return fail("more than 65536 level-script objects");
            // insert reports false for a key already present. The FName key is compared, not the
            // text as written.
            if (!aNames.back().insert(FName(object.Name).GetKey()).second)
                return fail("level-script object name '" + appToUTF8(object.Name) + "' given twice in its sequence");
            FMapSequenceObject& parent = *aStack.back();
            parent.Objects.push_back(std::move(object));
            // The stack keeps raw pointers into the Objects vectors. That holds because a vector
            // gets a new element only while its owner is the innermost open block, when none of
            // its earlier elements is on the stack any more; a reallocation therefore moves no
            // object still pointed to.
            aStack.push_back(&parent.Objects.back());
            aNames.emplace_back();
            return 1;
        }
        // Neither taken nor refused: the caller goes on with its own checks. A line such as "Begin
        // SequenceX" comes this way and ends there as an unknown block.
        if (aStack.empty())
            return 0;
        if (aLine == "End Object" || aLine == "End Sequence")
        {
            // One entry left means that the sequence is innermost, so "End Sequence" fits exactly
            // then and "End Object" exactly when more are open. The message names the line where
            // the block began.
            if ((aLine == "End Sequence") != (aStack.size() == 1))
                return fail("\"" + aLine + "\" does not close the block begun at line " +
                            std::to_string(aStack.back()->Line));
            aStack.pop_back();
            aNames.pop_back();
            return 1;
        }
        const std::size_t equals = aLine.find('=');
        // Other blocks cannot be nested in a level script: "Begin Actor" is refused here even when
        // an '=' follows in its fields.
        if (first == "Begin" || first == "End" || equals == std::string::npos || !IsKey(Trim(aLine.substr(0, equals))))
            return fail("not a \"Key=Value\" line");
        FMapSequenceObject& object = *aStack.back();
        if (object.Properties.size() >= FMapLimits::MaxPropertiesPerActor)
            return fail("more than 256 properties on one level-script object");
        // Split at the first '=', so a value may contain more of them: "Text=a=b" stores "a=b"
        // under "Text".
        object.Properties.emplace_back(appFromUTF8(Trim(aLine.substr(0, equals))), appFromUTF8(Trim(aLine.substr(equals + 1))));
        // Runs parallel to Properties: entry i is the line that property i came from.
        object.PropertyLines.push_back(aLineNumber);
        return 1;
    }

    // Writes one object and, by recursion, everything inside it. Depth 0 is the sequence, the only
    // block without a Class field; each level adds two spaces, so an object at depth 1 is indented
    // by 2 and its properties by 4. ParseMapText trims its lines, so the indent serves human
    // readers only.
    void WriteSequenceObject(const FMapSequenceObject& aObject, std::size_t aDepth, std::string& aText)
    {
        const std::string indent(aDepth * 2, ' ');
        if (aDepth == 0)
            aText += "Begin Sequence Name=" + appToUTF8(aObject.Name) + "\n";
        else
            aText += indent + "Begin Object Class=" + appToUTF8(aObject.ClassPath) + " Name=" + appToUTF8(aObject.Name) + "\n";
        // Properties come before the nested objects, whatever their order in the file read: the
        // data holds them in separate lists and does not record how they were mixed.
        for (const auto& [key, value] : aObject.Properties)
            aText += indent + "  " + appToUTF8(key) + "=" + appToUTF8(value) + "\n";
        for (const FMapSequenceObject& child : aObject.Objects)
            WriteSequenceObject(child, aDepth + 1, aText);
        aText += indent + (aDepth == 0 ? "End Sequence\n" : "End Object\n");
    }
}

// Goes through the text once, line by line, with the kind of the open block as its state. Each
// line passes the size and encoding checks, then the first-line check, and then goes to the open
// block. The first problem ends the parse with its line number; aOut then still holds what was
// read up to there, so callers should use it only on true.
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
    // Says what a plain line belongs to: for Actor and StreamingLevel that is the last element of
    // the matching list in aOut, for Sequence the top of sequenceStack.
    EBlock block = EBlock::None;
    // The keys of the actor names seen so far in the file; level-script names are kept apart in
    // sequenceNames.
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
        // A last line without a newline still counts as a line. After a final newline start equals
        // the size and the loop ends, so no empty extra line is seen.
        if (end == std::string::npos)
            end = aText.size();
        const std::string raw = aText.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Measured before trimming, so indentation and a carriage return count, but the newline
        // does not.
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
        // Comes before the skipping of blank lines and comments, so neither may stand ahead of the
        // format line.
        if (!sawMagic)
        {
            std::istringstream words(line);
            std::string magic;
            int version = 0;
            std::string extra;
            // The third read must fail, meaning nothing follows the version: "ARVMap 1 x" is
            // refused, and so is "ARVMap 1x", where the number ends at the 'x'.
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
        // Holds inside every kind of block too, so a property line cannot begin with '#'. The line
        // was counted above, which keeps later line numbers right.
        if (line.empty() || line[0] == '#')
            continue;

        // Inside a sequence each remaining line goes to ParseSequenceLine, ahead of the general
        // Begin, End and property handling below, which therefore deals only with actors and
        // streaming levels.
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
            // The stack decides: once "End Sequence" has emptied it, the parser is back at the top
            // level.
            block = sequenceStack.empty() ? EBlock::None : EBlock::Sequence;
            if (handled > 0)
                continue;
        }
        if (line.rfind("Begin ", 0) == 0)
        {
            // Actors and streaming levels do not nest, so a missing "End" is noticed at the next
            // "Begin".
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
                // Tested before the actor is added, so a file with exactly MaxActors actors still
                // passes.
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
                // An actor may go without a name; then neither the name check nor the duplicate
                // check applies, and any number of actors can be nameless.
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
                // From here to "End Actor" property lines go to Actors.back(), so nothing else may
                // be added to that list in between.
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
                // Added at once with the struct's defaults; the lines that follow overwrite single
                // fields, and one that is absent leaves its default in place.
                aOut.StreamingLevels.emplace_back().Line = lineNumber;
                block = EBlock::StreamingLevel;
                continue;
            }
            aError = Fail(aFileName, lineNumber, "unknown block \"" + kind + "\"");
            return false;
        }
        if (line == "End Actor" || line == "End StreamingLevel")
        {
            // One comparison catches both a stray end and the end of the wrong kind, such as "End
            // Actor" in a streaming level.
            const EBlock expected = line == "End Actor" ? EBlock::Actor : EBlock::StreamingLevel;
            if (block != expected)
            {
                aError = Fail(aFileName, lineNumber, "\"" + line + "\" without its \"Begin\"");
                return false;
            }
            // Package is the one required key. It can only be missed at the end of the block, as
            // the keys may come in any order.
            if (block == EBlock::StreamingLevel && aOut.StreamingLevels.back().PackageName.empty())
            {
                aError = Fail(aFileName, lineNumber, "streaming level without Package");
                return false;
            }
            block = EBlock::None;
            continue;
        }

        const std::size_t equals = line.find('=');
        // The order of the tests matters for the message: outside a block the line is refused
        // whatever its form.
        if (block == EBlock::None || equals == std::string::npos || !IsKey(Trim(line.substr(0, equals))))
        {
            aError = Fail(aFileName, lineNumber,
                          block == EBlock::None ? "a line outside any block" : "not a \"Key=Value\" line");
            return false;
        }
        const FString key = appFromUTF8(Trim(line.substr(0, equals)));
        // Only the first '=' divides, so "Origin=(X=1,Y=2,Z=3)" keeps "(X=1,Y=2,Z=3)" whole as its
        // value.
        const FString value = appFromUTF8(Trim(line.substr(equals + 1)));
        if (block == EBlock::Actor)
        {
            FMapActor& actor = aOut.Actors.back();
            if (actor.Properties.size() >= FMapLimits::MaxPropertiesPerActor)
            {
                aError = Fail(aFileName, lineNumber, "more than 256 properties on one actor");
                return false;
            }
            // Kept as text and in file order; a repeated key is stored again, not merged.
            actor.Properties.emplace_back(key, value);
            actor.PropertyLines.push_back(lineNumber);
            continue;
        }
        // Only a streaming level can be open at this point. Unlike an actor's, its values are
        // parsed at once, and a key given twice keeps the last value.
        FMapStreamingLevel& level = aOut.StreamingLevels.back();
        bool parsed = true;
        if (key == L"Package")
        {
            std::filesystem::path file;
            std::string problem;
            // Run only as a check that the package path resolves; the resolved file is dropped and
            // the name is stored as written.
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
            // Two class paths are accepted. The plain one may be spelt out, though WriteMapText
            // leaves it away and writes Class only for a distance level.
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
        // A failed parse may have changed the field already, which does no harm because the whole
        // read is given up here.
        if (!parsed)
        {
            aError = Fail(aFileName, lineNumber, "bad value '" + appToUTF8(value) + "' of '" + appToUTF8(key) + "'");
            return false;
        }
    }
    // Reached only for a text of no bytes, since a first line either sets the flag or ends the
    // parse.
    if (!sawMagic)
    {
        aError = aFileName + ": empty file, not a map";
        return false;
    }
    // The number reported is that of the last line, not of the block's beginning.
    if (block != EBlock::None)
    {
        aError = Fail(aFileName, lineNumber, "the file ends inside a block");
        return false;
    }
    return true;
}

// Writes streaming levels, then actors, then the level script, each list in its stored order.
// Comments, blank lines and the mixing of block kinds are not part of the data, so text read and
// written again comes out in this one arrangement.
std::string WriteMapText(const FMapData& aData)
{
    std::string text = std::string(Magic) + " " + std::to_string(FMapData::Version) + "\n";
    for (const FMapStreamingLevel& level : aData.StreamingLevels)
    {
        text += "Begin StreamingLevel\n";
        text += "  Package=" + appToUTF8(level.PackageName) + "\n";
        text += "  Origin=" + appToUTF8(MapValue::Vector(level.Origin)) + "\n";
        text += "  ShouldBeLoaded=" + appToUTF8(MapValue::Bool(level.bShouldBeLoaded)) + "\n";
        // Left out when true, so that the reader falls back on the default of FMapStreamingLevel.
        // Changing that default would change the meaning of files already written.
        if (!level.bShouldBeVisible)
            text += "  ShouldBeVisible=False\n";
        if (!level.bShouldBeVisibleInEditor)
            text += "  ShouldBeVisibleInEditor=False\n";
        // For a plain level the two distance values are not written, even when the data holds
        // some.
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
        // A nameless actor is written without the field and so stays nameless when read again.
        if (!actor.Name.empty())
            text += " Name=" + appToUTF8(actor.Name);
        text += "\n";
        for (const auto& [key, value] : actor.Properties)
            text += "  " + appToUTF8(key) + "=" + appToUTF8(value) + "\n";
        text += "End Actor\n";
    }
    // Starts at depth 0, which makes WriteSequenceObject use the Sequence form of the first and
    // last line.
    for (const FMapSequenceObject& sequence : aData.Sequences)
        WriteSequenceObject(sequence, 0, text);
    return text;
}
