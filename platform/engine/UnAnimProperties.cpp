/*
 * Binds named fields to pairs of closures, one that parses text tokens into the field and one that
 * formats it back. The Add overloads build these pairs from shared single-value parsers and
 * formatters, and AddCustom stores them for Find and Properties. The closures hold references or
 * pointers to the fields, so a list must not be used after the described object is gone or has
 * moved. The parsers built here change a field only once all its tokens are accepted; on failure
 * they set aError and leave the old value.
 */
#include "platform/engine/UnAnimProperties.h"

#include "platform/engine/Core.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
    // Callers test this first, since it is what makes reading aTokens[0] valid; an empty token
    // list is refused too.
    bool ExpectOne(const std::vector<std::string>& aTokens, std::string& aError)
    {
        if (aTokens.size() == 1)
            return true;
        aError = "expected one value, got " + std::to_string(aTokens.size());
        return false;
    }

    // Builds the closures for a vector field from one element parser and one element formatter. No
    // tokens at all is valid input and gives an empty vector.
    template <class T>
    void AddArray(FAnimPropertyList& aList, const char* aName, std::vector<T>& aField,
                  bool (*aParse)(const std::string&, T&, std::string&), std::string (*aFormat)(const T&))
    {
        aList.AddCustom(
            aName,
            [&aField, aParse](const std::vector<std::string>& aTokens, std::string& aError) {
                // Elements are parsed into a separate vector, so a bad third token doesn't leave
                // the field with two new values.
                std::vector<T> parsed(aTokens.size());
                for (std::size_t index = 0; index < aTokens.size(); ++index)
                {
                    if (!aParse(aTokens[index], parsed[index], aError))
                        return false;
                }
                aField = std::move(parsed);
                return true;
            },
            [&aField, aFormat] {
                std::vector<std::string> tokens;
                for (const T& value : aField)
                    tokens.push_back(aFormat(value));
                return tokens;
            });
    }

    // Text that is not UTF-8 (or holds control characters) would not read
    // back as written: refused.
    bool IsCleanText(const std::string& aToken, std::string& aError)
    {
        const bool control = std::any_of(aToken.begin(), aToken.end(),
                                         [](char aChar) { return static_cast<unsigned char>(aChar) < 0x20 || aChar == 0x7f; });
        // Converting to wide text and back must give the same bytes; a malformed sequence that the
        // conversion changes is caught here.
        if (control || appToUTF8(appFromUTF8(aToken)) != aToken)
        {
            aError = "'" + aToken + "' is not UTF-8 text";
            return false;
        }
        return true;
    }

    // Unlike ParseName, this accepts an empty token and gives None no special meaning.
    bool ParseWide(const std::string& aToken, std::wstring& aValue, std::string& aError)
    {
        if (!IsCleanText(aToken, aError))
            return false;
        aValue = appFromUTF8(aToken);
        return true;
    }
    std::string FormatWide(const std::wstring& aValue) { return appToUTF8(aValue); }
    std::string FormatInt(const std::int32_t& aValue) { return std::to_string(aValue); }
    // AddArray takes a formatter with a const reference parameter, while FormatFloat takes its
    // value by copy, so this adapts the signature.
    std::string FormatFloatRef(const float& aValue) { return FAnimPropertyList::FormatFloat(aValue); }
    std::string FormatNameRef(const FName& aValue) { return FAnimPropertyList::FormatName(aValue); }
}

bool FAnimPropertyList::ParseFloat(const std::string& aToken, float& aValue, std::string& aError)
{
    float value = 0.0f;
    const auto [end, code] = std::from_chars(aToken.data(), aToken.data() + aToken.size(), value);
    // The end check refuses trailing text such as 1.5x, where from_chars would stop after 1.5 and
    // report success. from_chars also reads inf and nan, so those need the isfinite test. Too
    // large a number, such as 1e99, comes back as an error code.
    if (code != std::errc() || end != aToken.data() + aToken.size() || !std::isfinite(value))
    {
        aError = "'" + aToken + "' is not a number";
        return false;
    }
    aValue = value;
    return true;
}

bool FAnimPropertyList::ParseInt(const std::string& aToken, std::int32_t& aValue, std::string& aError)
{
    std::int32_t value = 0;
    const auto [end, code] = std::from_chars(aToken.data(), aToken.data() + aToken.size(), value);
    // 2147483648 is refused as out of range, and 12.5 because parsing stops at the point.
    // from_chars takes no leading plus sign or space either.
    if (code != std::errc() || end != aToken.data() + aToken.size())
    {
        aError = "'" + aToken + "' is not a 32-bit integer";
        return false;
    }
    aValue = value;
    return true;
}

bool FAnimPropertyList::ParseName(const std::string& aToken, FName& aValue, std::string& aError)
{
    if (aToken.empty())
    {
        aError = "empty name";
        return false;
    }
    if (!IsCleanText(aToken, aError))
        return false;
    // None stands for the empty name, matching what FormatName writes, so an unset name survives
    // writing and reading.
    aValue = aToken == "None" ? FName() : FName(appFromUTF8(aToken));
    return true;
}

std::string FAnimPropertyList::FormatFloat(float aValue)
{
    // Shortest text that reads back to the same float.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), aValue);
    // to_chars writes no terminating zero, so the length comes from result.ptr. The shortest form
    // needs at most nine significant digits plus sign, point and exponent, which fits in 32
    // characters.
    return std::string(buffer, result.ptr);
}

std::string FAnimPropertyList::FormatName(const FName& aValue)
{
    return aValue.IsNone() ? std::string("None") : appToUTF8(aValue.ToString());
}

// Returns one field more than there are colons, keeping empty ones: a::b gives a, an empty field
// and b, and an empty token gives one empty field. Parsers can therefore rely on the count to spot
// missing parts.
std::vector<std::string> FAnimPropertyList::SplitFields(const std::string& aToken)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t colon = aToken.find(':', start);
        fields.push_back(aToken.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            return fields;
        // After a trailing colon, start equals the token's length; find then reports no match and
        // substr gives the last, empty field.
        start = colon + 1;
    }
}

// Undoes SplitFields as long as no field contains a colon itself.
std::string FAnimPropertyList::JoinFields(const std::vector<std::string>& aFields)
{
    std::string joined;
    for (std::size_t index = 0; index < aFields.size(); ++index)
    {
        if (index > 0)
            joined += ':';
        joined += aFields[index];
    }
    return joined;
}

void FAnimPropertyList::AddCustom(const char* aName, FParse aParse, FFormat aFormat)
{
    // The name is copied into the entry. Adding may reallocate the vector, so pointers returned by
    // Find do not stay valid past the next Add.
    mProperties.push_back({aName, std::move(aParse), std::move(aFormat)});
}

// Returns null for an unknown name. An entry that was replaced is hidden from this search but
// still appears in Properties().
const FAnimPropertyList::FProperty* FAnimPropertyList::Find(const std::string& aName) const
{
    // The last one wins: a class may replace its parent's description.
    for (auto it = mProperties.rbegin(); it != mProperties.rend(); ++it)
    {
        if (it->Name == aName)
            return &*it;
    }
    return nullptr;
}

void FAnimPropertyList::Add(const char* aName, float& aField)
{
    AddCustom(
        aName,
        [&aField](const std::vector<std::string>& aTokens, std::string& aError) {
            // ParseFloat writes its target only on success, so the field can be passed directly
            // without a temporary.
            return ExpectOne(aTokens, aError) && ParseFloat(aTokens[0], aField, aError);
        },
        [&aField] { return std::vector<std::string>{FormatFloat(aField)}; });
}

void FAnimPropertyList::Add(const char* aName, std::int32_t& aField)
{
    AddCustom(
        aName,
        [&aField](const std::vector<std::string>& aTokens, std::string& aError) {
            return ExpectOne(aTokens, aError) && ParseInt(aTokens[0], aField, aError);
        },
        [&aField] { return std::vector<std::string>{std::to_string(aField)}; });
}

void FAnimPropertyList::Add(const char* aName, std::uint8_t& aField)
{
    AddCustom(
        aName,
        [&aField](const std::vector<std::string>& aTokens, std::string& aError) {
            // Parsing goes through a 32-bit value so that 256 is refused by the range test; a
            // direct cast would wrap it to 0.
            std::int32_t value = 0;
            if (!ExpectOne(aTokens, aError) || !ParseInt(aTokens[0], value, aError))
                return false;
            if (value < 0 || value > 255)
            {
                aError = "'" + aTokens[0] + "' is not within 0 ... 255";
                return false;
            }
            aField = static_cast<std::uint8_t>(value);
            return true;
        },
        [&aField] { return std::vector<std::string>{std::to_string(aField)}; });
}

void FAnimPropertyList::Add(const char* aName, bool& aField)
{
    AddCustom(
        aName,
        [&aField](const std::vector<std::string>& aTokens, std::string& aError) {
            if (!ExpectOne(aTokens, aError))
                return false;
            // Only these two lower-case words are accepted; 1 or True is an error.
            if (aTokens[0] != "true" && aTokens[0] != "false")
            {
                aError = "'" + aTokens[0] + "' is not true or false";
                return false;
            }
            aField = aTokens[0] == "true";
            return true;
        },
        [&aField] { return std::vector<std::string>{aField ? "true" : "false"}; });
}

void FAnimPropertyList::Add(const char* aName, FName& aField)
{
    AddCustom(
        aName,
        [&aField](const std::vector<std::string>& aTokens, std::string& aError) {
            return ExpectOne(aTokens, aError) && ParseName(aTokens[0], aField, aError);
        },
        [&aField] { return std::vector<std::string>{FormatName(aField)}; });
}

void FAnimPropertyList::Add(const char* aName, std::wstring& aField)
{
    AddCustom(
        aName,
        [&aField](const std::vector<std::string>& aTokens, std::string& aError) {
            return ExpectOne(aTokens, aError) && ParseWide(aTokens[0], aField, aError);
        },
        [&aField] { return std::vector<std::string>{FormatWide(aField)}; });
}

void FAnimPropertyList::Add(const char* aName, std::vector<float>& aField)
{
    // Here &ParseFloat names the static member, whose signature already fits AddArray's parser
    // parameter.
    AddArray<float>(*this, aName, aField, &ParseFloat, &FormatFloatRef);
}

void FAnimPropertyList::Add(const char* aName, std::vector<std::int32_t>& aField)
{
    AddArray<std::int32_t>(*this, aName, aField, &ParseInt, &FormatInt);
}

void FAnimPropertyList::Add(const char* aName, std::vector<FName>& aField)
{
    AddArray<FName>(*this, aName, aField, &ParseName, &FormatNameRef);
}

void FAnimPropertyList::Add(const char* aName, std::vector<std::wstring>& aField)
{
    AddArray<std::wstring>(*this, aName, aField, &ParseWide, &FormatWide);
}

// The length is not stored with the pointer, so the caller must pass an aCount that the array
// really has; both closures use it as their bound.
void FAnimPropertyList::Add(const char* aName, std::int32_t* aField, std::size_t aCount)
{
    AddCustom(
        aName,
        [aField, aCount](const std::vector<std::string>& aTokens, std::string& aError) {
            if (aTokens.size() != aCount)
            {
                aError = "expected " + std::to_string(aCount) + " values, got " + std::to_string(aTokens.size());
                return false;
            }
            // All values are parsed before any is copied, so the array never ends up half old and
            // half new.
            std::vector<std::int32_t> values(aCount);
            for (std::size_t index = 0; index < aCount; ++index)
            {
                if (!ParseInt(aTokens[index], values[index], aError))
                    return false;
            }
            std::copy(values.begin(), values.end(), aField);
            return true;
        },
        [aField, aCount] {
            std::vector<std::string> tokens;
            for (std::size_t index = 0; index < aCount; ++index)
                tokens.push_back(std::to_string(aField[index]));
            return tokens;
        });
}

void FAnimPropertyList::Add(const char* aName, FVector& aField)
{
    AddCustom(
        aName,
        [&aField](const std::vector<std::string>& aTokens, std::string& aError) {
            if (aTokens.size() != 3)
            {
                aError = "expected three numbers";
                return false;
            }
            // The temporary keeps the vector whole: for 1 2 x the third token fails and X and Y of
            // the field stay unchanged.
            FVector value;
            if (!ParseFloat(aTokens[0], value.X, aError) || !ParseFloat(aTokens[1], value.Y, aError) ||
                !ParseFloat(aTokens[2], value.Z, aError))
                return false;
            aField = value;
            return true;
        },
        [&aField] {
            return std::vector<std::string>{FormatFloat(aField.X), FormatFloat(aField.Y), FormatFloat(aField.Z)};
        });
}
