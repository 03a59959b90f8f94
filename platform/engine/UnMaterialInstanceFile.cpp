/*
 * Converts material instances to and from the text of an instance file: a parent path followed by
 * scalar and vector parameter values. Saving gathers the instance into a record, checks that the
 * record can be written, finds the file from the object's path, and replaces that file with the
 * text. Reading goes only as far as a record; the package loader makes the object from it once the
 * parent exists. The gathering step applies limits that the reader also enforces, and the writer
 * relies on it, checking nothing itself.
 */
#include "platform/engine/UnMaterialInstanceFile.h"

#include "platform/engine/UnFileWrite.h"
#include "platform/engine/UnMaterial.h"
#include "platform/engine/UnMaterialFile.h"
#include "platform/engine/UnObjectPath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <set>
#include <sstream>

namespace
{
    // The header the writer puts first (appMaterialStatements reads it).
    constexpr const char* Header = "ARVMaterial 1";
    // An instance sets a few of its parent's parameters; far more of one
    // kind is not a file the editor wrote.
    constexpr std::size_t MaxValues = 64;

    // The whole word must be a number, so "1.5x" fails, and so does "+1", because from_chars takes
    // no plus sign. It does accept "inf" and "nan", which is why the finite test is there.
    bool ParseNumber(const std::string& aWord, float& aValue)
    {
        const char* end = aWord.data() + aWord.size();
        const auto result = std::from_chars(aWord.data(), end, aValue);
        return result.ec == std::errc() && result.ptr == end && std::isfinite(aValue);
    }

    // to_chars without a precision gives the shortest text that reads back as the same float,
    // independent of the locale: 0.1f becomes "0.1". A finite float needs far fewer than 32
    // characters.
    std::string Number(float aValue)
    {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), aValue);
        return std::string(buffer, result.ptr);
    }

    // A parameter name the file keeps as one word.
    bool IsWord(const FString& aName)
    {
        // The reader splits lines at blanks, so a scalar named "My Param" would come back as four
        // words instead of three and be refused.
        return !aName.empty() && aName[0] != L';' &&
               std::none_of(aName.begin(), aName.end(), [](wchar_t aChar) { return std::iswspace(static_cast<wint_t>(aChar)); });
    }

    template <class T>
    bool SameValues(const std::vector<T>& aLeft, const std::vector<T>& aRight)
    {
        // The form of std::equal with both ends also compares lengths. Order counts: the same
        // values in another order are not equal.
        return std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), aRight.end(), [](const T& aA, const T& aB) {
            return aA.ParameterName == aB.ParameterName && aA.ParameterValue == aB.ParameterValue;
        });
    }
}

bool FMaterialInstanceRecord::operator==(const FMaterialInstanceRecord& aOther) const
{
    return ParentPath == aOther.ParentPath && SameValues(Scalars, aOther.Scalars) && SameValues(Vectors, aOther.Vectors);
}

// Tells the two kinds of file apart by the first statement after the header. Text with a bad
// header, or with a header and nothing else, is not an instance, so the loader passes it to the
// material reader, which reports any problem.
bool appIsMaterialInstanceText(const std::string& aText)
{
    FMaterialStatements statements;
    std::string error;
    return appMaterialStatements(aText, statements, error) && !statements.empty() && statements.front().second[0] == "Parent";
}

// Builds a local record and moves it out only at the end, so aRecord keeps its value when a line
// is refused. Parent must be the first statement; after it, scalars and vectors may be mixed, and
// each kind keeps its own order.
bool appReadMaterialInstanceText(const std::string& aText, FMaterialInstanceRecord& aRecord, std::string& aError)
{
    FMaterialStatements statements;
    if (!appMaterialStatements(aText, statements, aError))
        return false;
    FMaterialInstanceRecord record;
    // One set for scalars and one for vectors: a name may appear once as each, but not twice as
    // the same kind.
    std::set<std::string> names[2];
    int number = 0;
    const auto fail = [&](const std::string& aWhy) {
        aError = "line " + std::to_string(number) + ": " + aWhy;
        return false;
    };
    bool parented = false;
    for (const auto& [line, words] : statements)
    {
        number = line;
        const std::string& keyword = words[0];
        if (!parented)
        {
            if (keyword != "Parent" || words.size() != 2)
                return fail("an instance file begins with \"Parent <object path|->\"");
            // A parent needs at least a package and a name, hence two elements. A lone "-" stands
            // for no parent and becomes an empty path.
            if (words[1] != "-" && !appIsMaterialObjectPath(words[1], 2))
                return fail("bad parent path " + words[1]);
            record.ParentPath = words[1] == "-" ? FString() : appFromUTF8(words[1]);
            parented = true;
            continue;
        }
        const bool scalar = keyword == "Scalar";
        if (!scalar && keyword != "Vector")
            return fail(keyword == "Parent" ? "Parent given twice" : "unknown statement " + keyword + " in an instance file");
        // The counts include the keyword: "Scalar Gloss 0.5" is three words and "Vector Tint 1 0.5
        // 0 1" is six. In the second, words 2 to 5 fill numbers 0 to 3, so the fixed array cannot
        // overrun.
        if (words.size() != (scalar ? 3u : 6u))
            return fail(keyword + (scalar ? " takes a name and a number" : " takes a name and four numbers"));
        if ((scalar ? record.Scalars.size() : record.Vectors.size()) == MaxValues)
            return fail("more than " + std::to_string(MaxValues) + " " + keyword + " values");
        // Names compare as the engine's names do: without regard to case.
        if (!names[scalar ? 0 : 1].insert(appToUTF8(FName(appFromUTF8(words[1])).GetKey())).second)
            return fail(keyword + " " + words[1] + " given twice");
        float numbers[4] = {};
        for (std::size_t i = 2; i < words.size(); ++i)
            if (!ParseNumber(words[i], numbers[i - 2]))
                return fail("bad number " + words[i]);
        const FName name(appFromUTF8(words[1]));
        if (scalar)
            record.Scalars.push_back({name, numbers[0]});
        else
            record.Vectors.push_back({name, {numbers[0], numbers[1], numbers[2], numbers[3]}});
    }
    // Reached only when the header has no statement after it, since a first statement other than
    // Parent has already failed in the loop.
    if (!parented)
        return fail("an instance file begins with \"Parent <object path|->\"");
    aRecord = std::move(record);
    return true;
}

// Parent goes first because both the reader and appIsMaterialInstanceText look for it there. Names
// and numbers are written as given, so the record should come from appMakeMaterialInstanceRecord,
// which refuses names with blanks and values that are not finite.
std::string appWriteMaterialInstanceText(const FMaterialInstanceRecord& aRecord)
{
    std::string out = std::string(Header) + "\nParent " + (aRecord.ParentPath.empty() ? "-" : appToUTF8(aRecord.ParentPath)) + "\n";
    for (const FScalarParameterValue& value : aRecord.Scalars)
        out += "Scalar " + appToUTF8(value.ParameterName.ToString()) + " " + Number(value.ParameterValue) + "\n";
    for (const FVectorParameterValue& value : aRecord.Vectors)
    {
        const FLinearColor& color = value.ParameterValue;
        out += "Vector " + appToUTF8(value.ParameterName.ToString()) + " " + Number(color.R) + " " + Number(color.G) + " " +
               Number(color.B) + " " + Number(color.A) + "\n";
    }
    return out;
}

bool appMakeMaterialInstanceRecord(const UMaterialInstanceConstant& aInstance, FMaterialInstanceRecord& aRecord,
                                   std::string& aError)
{
    FMaterialInstanceRecord record;
    // A parent instance takes precedence over ParentMaterial, so in a chain of instances the file
    // names the direct parent.
    if (aInstance.Parent != nullptr)
        record.ParentPath = aInstance.Parent->GetPathName();
    else if (aInstance.ParentMaterial != nullptr)
        record.ParentPath = aInstance.ParentMaterial->GetPathName();
    // The same test the reader applies to a parent path, made here so that a save fails instead of
    // leaving a file the loader would skip.
    if (!record.ParentPath.empty() && !appIsMaterialObjectPath(appToUTF8(record.ParentPath), 2))
    {
        aError = "the parent " + appToUTF8(record.ParentPath) + " has no path a file can name";
        return false;
    }
    record.Scalars = aInstance.GetScalarParameterValues();
    record.Vectors = aInstance.GetVectorParameterValues();
    if (record.Scalars.size() > MaxValues || record.Vectors.size() > MaxValues)
    {
        aError = "more than " + std::to_string(MaxValues) + " values of one kind";
        return false;
    }
    for (const FScalarParameterValue& value : record.Scalars)
        if (!IsWord(value.ParameterName.ToString()) || !std::isfinite(value.ParameterValue))
        {
            aError = "the scalar " + appToUTF8(value.ParameterName.ToString()) + " cannot be written";
            return false;
        }
    for (const FVectorParameterValue& value : record.Vectors)
    {
        const FLinearColor& color = value.ParameterValue;
        if (!IsWord(value.ParameterName.ToString()) || !std::isfinite(color.R) || !std::isfinite(color.G) ||
            !std::isfinite(color.B) || !std::isfinite(color.A))
        {
            aError = "the vector " + appToUTF8(value.ParameterName.ToString()) + " cannot be written";
            return false;
        }
    }
    aRecord = std::move(record);
    return true;
}

bool appMaterialInstanceFile(const UObject& aInstance, std::filesystem::path& aFile, std::string& aError)
{
    return FObjectPath::Resolve(aInstance.GetPathName(), ".material", aFile, aError);
}

bool appSaveMaterialInstance(const UMaterialInstanceConstant& aInstance, std::string& aError)
{
    FMaterialInstanceRecord record;
    std::filesystem::path file;
    // Both checks come before the disk is touched, so a refused instance leaves an existing file
    // and the folders as they were. The record is checked first, and its error is the one reported
    // if both would fail.
    if (!appMakeMaterialInstanceRecord(aInstance, record, aError) || !appMaterialInstanceFile(aInstance, file, aError))
        return false;
    std::error_code code;
    // The folder of a new group may not exist yet; one that is already there is no error. The code
    // is not tested, and the result of the save below decides the outcome.
    std::filesystem::create_directories(file.parent_path(), code);
    return appSaveFileReplacing(file.string(), appWriteMaterialInstanceText(record), aError);
}
