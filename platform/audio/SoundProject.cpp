/*
 * Turns the text of a sound project into a SoundProjectDef and back. The parser goes line by line:
 * it cuts comments, splits the rest into words, checks each word and appends an event only once
 * its whole line has passed. The first bad line ends the parse with an error and an emptied
 * project. Names and paths go through the same plain-part check, and the writer leaves defaults
 * out, relying on the parser to put them back.
 */
#include "platform/audio/SoundProject.h"

#include "platform/os/OSPathName.h"

#include <sstream>

namespace FMOD
{
namespace
{

bool IsPlainName(const std::string& aText) { return OS::PathComponentProblem(std::string_view(aText)) == nullptr; }

// Strictly "0" or "1"; other text such as "true" returns false and leaves aFlag as it was.
bool ParseFlag(const std::string& aValue, bool& aFlag)
{
    if (aValue != "0" && aValue != "1")
        return false;
    aFlag = aValue == "1";
    return true;
}

const char* DriveName(ESoundParameterDrive aDrive) { return aDrive == ESoundParameterDrive::Pitch ? "pitch" : "volume"; }

// "<name>:volume" or "<name>:pitch".
bool ParseParameter(const std::string& aValue, SoundParameterDef& aParameter)
{
    // Splits at the first colon, so "Wind:pitch" gives name "Wind" and drive "pitch", while
    // "Wind:x:pitch" gives drive "x:pitch" and is refused.
    const std::size_t colon = aValue.find(':');
    if (colon == std::string::npos || !IsPlainName(aValue.substr(0, colon)))
        return false;
    aParameter.name = aValue.substr(0, colon);
    const std::string drive = aValue.substr(colon + 1);
    if (drive != "volume" && drive != "pitch")
        return false;
    aParameter.drives = drive == "pitch" ? ESoundParameterDrive::Pitch : ESoundParameterDrive::Volume;
    return true;
}

} // namespace

bool IsSafeRelativeSoundPath(const std::string& aPath)
{
    if (aPath.empty() || aPath.front() == '/')
        return false;
    std::size_t begin = 0;
    // The test is <= so that a trailing slash is caught: for "a/" the second pass starts at 2, the
    // size, and checks an empty last part. Without a further slash, end is the size and begin
    // moves past it, which ends the loop.
    while (begin <= aPath.size())
    {
        std::size_t end = aPath.find('/', begin);
        if (end == std::string::npos)
            end = aPath.size();
        const std::string part = aPath.substr(begin, end - begin);
        if (!IsPlainName(part) || part == ".")
            return false;
        begin = end + 1;
    }
    return true;
}

bool ParseSoundProject(const std::string& aText, const std::string& aFileName, SoundProjectDef& aProject,
                       std::string& aError)
{
    aProject = {};
    std::istringstream lines(aText);
    std::string line;
    int lineNumber = 0;
    // Captures lineNumber by reference, so the message names the line being read at the time of
    // the failure. It clears the project, so a caller never sees events from a half-read file, and
    // returns false so that callers can return its result directly.
    const auto fail = [&](const std::string& aReason) {
        aError = aFileName + ":" + std::to_string(lineNumber) + ": " + aReason;
        aProject = {};
        return false;
    };
    while (std::getline(lines, line))
    {
        ++lineNumber;
        // Measured before the comment is cut, so comment text counts towards the limit; a line of
        // exactly 1024 bytes still passes.
        if (line.size() > MaxProjectLineBytes)
            return fail("line longer than " + std::to_string(MaxProjectLineBytes) + " bytes");
        // Cuts at the first '#' wherever it stands, even inside a word, so no name or path can
        // contain one.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        // Splitting on whitespace also drops the '\r' of a CRLF file. It means names and paths
        // cannot hold spaces either.
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword))
            continue;
        if (keyword == "project")
        {
            std::string name, extra;
            // A non-empty name doubles as the mark that the project line was seen; the event check
            // and the final check below rely on it too.
            if (!aProject.name.empty())
                return fail("second project line");
            if (!(words >> name) || (words >> extra) || !IsPlainName(name))
                return fail("project needs one name without separators");
            aProject.name = name;
            continue;
        }
        if (keyword != "event")
            return fail("unknown keyword \"" + keyword + "\"");
        if (aProject.name.empty())
            return fail("event before the project line");
        if (aProject.events.size() >= MaxProjectEvents)
            return fail("more than " + std::to_string(MaxProjectEvents) + " events");
        SoundEventDef event;
        // Set before the pairs are read, so a category= on the line replaces it.
        event.category = "master";
        if (!(words >> event.name) || !IsSafeRelativeSoundPath(event.name))
            return fail("event needs a name of plain parts");
        for (const SoundEventDef& other : aProject.events)
            if (other.name == event.name)
                return fail("event \"" + event.name + "\" named twice");
        std::string pair;
        while (words >> pair)
        {
            // Only the first '=' separates, so "sound=a=b.wav" has the value "a=b.wav". A repeated
            // sound, category, 3d or loop key overwrites the earlier value; only param collects.
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos)
                return fail("expected key=value, got \"" + pair + "\"");
            const std::string key = pair.substr(0, equals);
            const std::string value = pair.substr(equals + 1);
            // Each branch tests key and value together, so a known key with a bad value, such as
            // "3d=2", falls through to the last else and gets the same "bad" message as an unknown
            // key.
            if (key == "sound" && IsSafeRelativeSoundPath(value))
                event.sound = value;
            else if (key == "category" && IsPlainName(value))
                event.category = value;
            else if (key == "3d" && ParseFlag(value, event.is3D))
                continue;
            else if (key == "loop" && ParseFlag(value, event.loop))
                continue;
            else if (key == "param")
            {
                SoundParameterDef parameter;
                if (!ParseParameter(value, parameter))
                    return fail("bad param \"" + value + "\" (expected <name>:volume or <name>:pitch)");
                for (const SoundParameterDef& other : event.parameters)
                    if (other.name == parameter.name)
                        return fail("param \"" + parameter.name + "\" named twice");
                if (event.parameters.size() >= MaxEventParameters)
                    return fail("more than " + std::to_string(MaxEventParameters) + " params");
                event.parameters.push_back(parameter);
            }
            else
                return fail("bad " + key + " \"" + value + "\"");
        }
        if (event.sound.empty())
            return fail("event \"" + event.name + "\" has no sound");
        aProject.events.push_back(std::move(event));
    }
    // Reached after the last line, so the error carries the number of the last line read, or 0 for
    // empty text.
    if (aProject.name.empty())
        return fail("no project line");
    return true;
}

// Only what differs from the reader's defaults is written, so no written line
// is longer than the line it was read from, and every line written reads back.
std::string WriteSoundProject(const SoundProjectDef& aProject)
{
    // Expects a project that would pass the parser: names are written as they are, without checks
    // or escaping.
    std::string text = "project " + aProject.name + "\n";
    for (const SoundEventDef& event : aProject.events)
    {
        text += "event " + event.name + " sound=" + event.sound;
        if (event.category != "master")
            text += " category=" + event.category;
        if (event.is3D)
            text += " 3d=1";
        if (event.loop)
            text += " loop=1";
        for (const SoundParameterDef& parameter : event.parameters)
            text += " param=" + parameter.name + ":" + DriveName(parameter.drives);
        text += "\n";
    }
    return text;
}

} // namespace FMOD
