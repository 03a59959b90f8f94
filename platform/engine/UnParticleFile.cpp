/*
 * Reads and writes the text form of a particle system through two key tables, one for the system
 * and one for its emitters. Each table entry pairs a parser with a formatter, so a key added there
 * is both read and written. ParseParticleText goes line by line and keeps a pointer to the open
 * emitter, which decides the table a line is looked up in. WriteParticleText walks the same tables
 * in order.
 */
#include "platform/engine/UnParticleFile.h"

#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapValue.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnParticles.h"

#include <functional>
#include <sstream>

namespace
{
    // The first line must be exactly this word, a space and the version, "ARVParticles 1". Raising
    // Version therefore makes the reader refuse files written with the earlier number.
    constexpr const char* Magic = "ARVParticles";
    constexpr int Version = 1;

    using FField = std::pair<const wchar_t*, const wchar_t*>;

    // One key of the file: how it reads into a system or an emitter and
    // how it is written back.
    template <class T>
    struct FKey
    {
        // Not copied; the tables pass string literals, which live as long as the program.
        const wchar_t* Name;
        std::function<bool(T&, const FString&)> Read;
        std::function<FString(const T&)> Write;
    };

    // Builds a key for one float member. Both bounds are themselves allowed, and the field is
    // assigned only after the checks, so a refused value leaves it unchanged.
    template <class T>
    FKey<T> Float(const wchar_t* aName, float T::*aField, float aMin, float aMax)
    {
        return {aName,
                [aField, aMin, aMax](T& aObject, const FString& aValue) {
                    float value = 0.0f;
                    if (!MapValue::ParseFloat(aValue, value) || value < aMin || value > aMax)
                        return false;
                    aObject.*aField = value;
                    return true;
                },
                [aField](const T& aObject) { return appFromUTF8(MapValue::FormatFloat(aObject.*aField)); }};
    }

    // The same for whole numbers, again with inclusive bounds.
    template <class T>
    FKey<T> Int(const wchar_t* aName, std::int32_t T::*aField, std::int32_t aMin, std::int32_t aMax)
    {
        return {aName,
                [aField, aMin, aMax](T& aObject, const FString& aValue) {
                    std::int32_t value = 0;
                    if (!MapValue::ParseInt(aValue, value) || value < aMin || value > aMax)
                        return false;
                    aObject.*aField = value;
                    return true;
                },
                [aField](const T& aObject) { return std::to_wstring(aObject.*aField); }};
    }

    template <class T>
    FKey<T> Text(const wchar_t* aName, FString T::*aField)
    {
        // The field itself is handed to the parser, with no local copy in between as the number
        // keys have.
        return {aName, [aField](T& aObject, const FString& aValue) { return MapValue::ParseQuoted(aValue, aObject.*aField); },
                [aField](const T& aObject) { return MapValue::Quoted(aObject.*aField); }};
    }

    FKey<UParticleEmitter> Vector(const wchar_t* aName, FVector UParticleEmitter::*aField)
    {
        return {aName, [aField](UParticleEmitter& aObject, const FString& aValue) { return MapValue::ParseVector(aValue, aObject.*aField); },
                [aField](const UParticleEmitter& aObject) { return MapValue::Vector(aObject.*aField); }};
    }

    FKey<UParticleEmitter> Color(const wchar_t* aName, FLinearColor UParticleEmitter::*aField)
    {
        return {aName, [aField](UParticleEmitter& aObject, const FString& aValue) { return MapValue::ParseColor(aValue, aObject.*aField); },
                [aField](const UParticleEmitter& aObject) { return MapValue::Color(aObject.*aField); }};
    }

    // A pair of floats "(A=..,B=..)", the first not above the second.
    FKey<UParticleEmitter> Range(const wchar_t* aName, FField aKeys, float UParticleEmitter::*aLow,
                                 float UParticleEmitter::*aHigh, bool aOrdered)
    {
        // Both functions capture by copy, because they stay in the table long after this call has
        // returned.
        return {aName,
                [=](UParticleEmitter& aObject, const FString& aValue) {
                    std::vector<FString> fields;
                    float low = 0.0f, high = 0.0f;
                    // Both numbers are parsed into locals before either is stored, so a refused
                    // pair changes nothing. The order matters only with aOrdered: Lifetime
                    // "(Min=2,Max=1)" is refused, while Size "(Start=2,End=1)" is a particle that
                    // shrinks.
                    if (!MapValue::ParseFields(aValue, {aKeys.first, aKeys.second}, fields) ||
                        !MapValue::ParseFloat(fields[0], low) || !MapValue::ParseFloat(fields[1], high) || low < 0.0f ||
                        high < 0.0f || (aOrdered && low > high))
                        return false;
                    aObject.*aLow = low;
                    aObject.*aHigh = high;
                    return true;
                },
                [=](const UParticleEmitter& aObject) {
                    return FString(L"(") + aKeys.first + L"=" + appFromUTF8(MapValue::FormatFloat(aObject.*aLow)) + L"," +
                           aKeys.second + L"=" + appFromUTF8(MapValue::FormatFloat(aObject.*aHigh)) + L")";
                }};
    }

    // Seconds and rates: beyond an hour or a million nothing is an effect.
    constexpr float MostSeconds = 3600.0f;
    constexpr float MostRate = 1.0e6f;

    const std::vector<FKey<UParticleSystem>>& SystemKeys()
    {
        // Built on the first call and shared afterwards. The order here is the order in which the
        // keys are written; the reader accepts them in any order.
        static const std::vector<FKey<UParticleSystem>> keys = {
            Text<UParticleSystem>(L"SoundEventName", &UParticleSystem::SoundEventName),
            Float<UParticleSystem>(L"SoundOffset", &UParticleSystem::SoundOffset, -MostSeconds, MostSeconds),
            Float<UParticleSystem>(L"StartOffset", &UParticleSystem::StartOffset, -MostSeconds, MostSeconds),
        };
        return keys;
    }

    const std::vector<FKey<UParticleEmitter>>& EmitterKeys()
    {
        using E = UParticleEmitter;
        // The bounds are the file's validation. Duration starts at 0.001, for instance, so a
        // duration of 0 is refused, while SpawnRate and BurstCount may both be 0.
        static const std::vector<FKey<E>> keys = {
            {L"Texture",
             [](E& aEmitter, const FString& aValue) {
                 // Resolve serves only as a check here: the resolved file is dropped and the path
                 // is stored as it was written. The texture itself is loaded when the emitter
                 // ends.
                 std::filesystem::path file;
                 std::string error;
                 if (!FObjectPath::Resolve(aValue, ".png", file, error))
                     return false;
                 aEmitter.TexturePath = aValue;
                 return true;
             },
             [](const E& aEmitter) { return aEmitter.TexturePath; }},
            Float<E>(L"SpawnRate", &E::SpawnRate, 0.0f, MostRate),
            Int<E>(L"BurstCount", &E::BurstCount, 0, E::MostParticles),
            Float<E>(L"Duration", &E::Duration, 0.001f, MostSeconds),
            Int<E>(L"Loops", &E::Loops, 0, 1000000),
            Float<E>(L"StartDelay", &E::StartDelay, 0.0f, MostSeconds),
            Range(L"Lifetime", {L"Min", L"Max"}, &E::LifetimeMin, &E::LifetimeMax, true),
            Vector(L"VelocityMin", &E::VelocityMin),
            Vector(L"VelocityMax", &E::VelocityMax),
            Vector(L"Acceleration", &E::Acceleration),
            Vector(L"SpawnExtent", &E::SpawnExtent),
            Range(L"Size", {L"Start", L"End"}, &E::SizeStart, &E::SizeEnd, false),
            Color(L"ColorStart", &E::ColorStart),
            Color(L"ColorEnd", &E::ColorEnd),
            Int<E>(L"MaxParticles", &E::MaxParticles, 0, E::MostParticles),
            Text<E>(L"SoundEventName", &E::SoundEventName),
            Float<E>(L"SoundOffset", &E::SoundOffset, -MostSeconds, MostSeconds),
        };
        return keys;
    }

    // Carriage returns count as blanks, so files with Windows line ends read the same as others.
    std::string Trim(const std::string& aText)
    {
        const std::size_t first = aText.find_first_not_of(" \t\r");
        // A line of blanks alone must stop here, since the positions below would not be valid.
        if (first == std::string::npos)
            return {};
        // For "  Loops=3\r" the first kept position is 2 and the last is 8, which gives 7
        // characters, "Loops=3".
        return aText.substr(first, aText.find_last_not_of(" \t\r") - first + 1);
    }

    // Looks one line up in the given table and lets the matching entry parse it. A key that occurs
    // twice is not refused; the later value replaces the earlier one.
    template <class T>
    bool ReadKey(const std::vector<FKey<T>>& aKeys, T& aObject, const std::string& aLine, std::string& aProblem)
    {
        // Only the first '=' separates, since values may contain more: "Size=(Start=1,End=2)"
        // splits into "Size" and "(Start=1,End=2)".
        const std::size_t equals = aLine.find('=');
        if (equals == std::string::npos)
        {
            aProblem = "not a \"Key=Value\" line";
            return false;
        }
        const FString key = appFromUTF8(Trim(aLine.substr(0, equals)));
        const FString value = appFromUTF8(Trim(aLine.substr(equals + 1)));
        for (const FKey<T>& entry : aKeys)
            if (key == entry.Name)
            {
                if (entry.Read(aObject, value))
                    return true;
                aProblem = "bad value '" + appToUTF8(value) + "' of '" + appToUTF8(key) + "'";
                return false;
            }
        aProblem = "unknown key '" + appToUTF8(key) + "'";
        return false;
    }
}

// Fills aSystem directly while reading. Keys absent from the text keep the values aSystem already
// had, and system keys read before a failure stay changed; only the emitters are cleared.
bool ParseParticleText(const std::string& aText, const std::string& aFileName, UParticleSystem& aSystem,
                       std::string& aError)
{
    aSystem.Emitters.clear();
    std::istringstream lines(aText);
    std::string raw;
    std::size_t number = 0;
    // Null outside an emitter block; otherwise the emitter that the following lines belong to.
    UParticleEmitter* emitter = nullptr;
    std::string problem;
    // Captures by reference, so each message carries the number of the line being read at that
    // moment.
    const auto fail = [&](const std::string& aMessage) {
        aError = aFileName + ":" + std::to_string(number) + ": " + aMessage;
        aSystem.Emitters.clear();
        return false;
    };
    while (std::getline(lines, raw))
    {
        ++number;
        const std::string line = Trim(raw);
        // Checked before blank lines and comments are skipped, so neither may come before the
        // header.
        if (number == 1)
        {
            if (line != std::string(Magic) + " " + std::to_string(Version))
                return fail(std::string("not a particle file (its first line is \"") + Magic + " " +
                            std::to_string(Version) + "\")");
            continue;
        }
        // '#' starts a comment only at the beginning of a line; after a value it is part of that
        // value.
        if (line.empty() || line.front() == '#')
            continue;
        if (line.rfind("Begin Emitter", 0) == 0)
        {
            // 13 is the length of "Begin Emitter", and 5 below that of "Name=". "Begin Emitter
            // Name=Sparks" leaves "Name=Sparks", and then "Sparks".
            const std::string rest = Trim(line.substr(13));
            if (emitter != nullptr)
                return fail("\"Begin Emitter\" inside an emitter");
            // Tested before the emitter is made, so the list never grows past the limit.
            if (aSystem.Emitters.size() >= FParticleFileLimits::MaxEmitters)
                return fail("more than " + std::to_string(FParticleFileLimits::MaxEmitters) + " emitters");
            if (rest.rfind("Name=", 0) != 0 || FObjectPath::ElementProblem(appFromUTF8(rest.substr(5))) != nullptr)
                return fail("an emitter is \"Begin Emitter Name=<letters, digits, '_' or '-'>\"");
            emitter = ConstructObject<UParticleEmitter>(UParticleEmitter::StaticClass(), &aSystem);
            if (emitter == nullptr)
                return fail("the emitter could not be made");
            emitter->Name = appFromUTF8(rest.substr(5));
            // Added when its block opens, not when it ends, so writing order follows the file and
            // a failure inside the block is undone by the clear in fail.
            aSystem.Emitters.push_back(emitter);
            continue;
        }
        if (line == "End Emitter")
        {
            if (emitter == nullptr)
                return fail("\"End Emitter\" outside an emitter");
            // Waiting for the end of the block means one load, of the last path given, even if
            // Texture occurs more than once.
            if (!emitter->TexturePath.empty())
                emitter->Texture = appLoadWorldTexture(emitter->TexturePath);
            emitter = nullptr;
            continue;
        }
        // No open emitter but a filled list means that a block has already ended, and system keys
        // are no longer accepted there.
        if (emitter == nullptr && !aSystem.Emitters.empty())
            return fail("the system's keys come before its emitters");
        // SoundEventName and SoundOffset exist in both tables, so the position of the line decides
        // whether the system or the emitter receives them.
        if (!(emitter != nullptr ? ReadKey(EmitterKeys(), *emitter, line, problem)
                                 : ReadKey(SystemKeys(), aSystem, line, problem)))
            return fail(problem);
    }
    // The text ran out inside a block; the line number reported is that of the last line.
    if (emitter != nullptr)
        return fail("the emitter " + appToUTF8(emitter->Name) + " is not ended");
    // Reached only when there was no line at all, so the header check never ran.
    if (number == 0)
        return fail("empty");
    return true;
}

// Writes each key even if its value is the default, so that reading the text back does not depend
// on the values the target had. An emitter's empty texture is the one exception.
std::string WriteParticleText(const UParticleSystem& aSystem)
{
    std::string text = std::string(Magic) + " " + std::to_string(Version) + "\n";
    for (const FKey<UParticleSystem>& key : SystemKeys())
        text += appToUTF8(key.Name) + "=" + appToUTF8(key.Write(aSystem)) + "\n";
    for (const UParticleEmitter* emitter : aSystem.Emitters)
    {
        if (emitter == nullptr)
            continue;
        text += "Begin Emitter Name=" + appToUTF8(emitter->Name) + "\n";
        // An empty path is left out because the reader would pass it to Resolve like any other.
        // Building a std::wstring makes this compare characters and not pointers. The two leading
        // spaces are for people; Trim removes them on reading.
        for (const FKey<UParticleEmitter>& key : EmitterKeys())
            if (key.Name != std::wstring(L"Texture") || !emitter->TexturePath.empty())
                text += "  " + appToUTF8(key.Name) + "=" + appToUTF8(key.Write(*emitter)) + "\n";
        text += "End Emitter\n";
    }
    return text;
}
