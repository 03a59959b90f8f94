/*
 * Turns property values into text and back, so that what the writers produce is accepted by the
 * matching parsers. The group parsers for vectors, rotators and colours all go through
 * ParseFields, which splits the text with FieldEnd and leaves each value to ParseFloat or
 * ParseInt. Parsing is strict: the whole text must match, with no spaces skipped. The single-value
 * and vector, rotator and colour parsers set their output only on success, while ParseFields may
 * leave its list partly filled after a failure.
 */
#include "platform/engine/UnMapValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
    // Where the field that starts at aStart ends: the next comma outside
    // parentheses and quoted text, or the end; npos when a parenthesis or
    // a quote is left open or closes what it did not open.
    std::size_t FieldEnd(const FString& aText, std::size_t aStart)
    {
        // Commas count as separators only at depth 0. In A=(X=1,Y=2),B=3 the comma at 6 lies
        // inside the group, so the field that starts at 0 ends at 11.
        int depth = 0;
        bool quoted = false;
        for (std::size_t at = aStart; at < aText.size(); ++at)
        {
            const wchar_t c = aText[at];
            if (quoted)
            {
                // Skips the escaped character, so an escaped quote does not end the text. A
                // backslash at the very end leaves the quote open and gives npos.
                if (c == L'\\')
                    ++at;
                else if (c == L'"')
                    quoted = false;
            }
            else if (c == L'"')
                quoted = true;
            else if (c == L'(')
                ++depth;
            else if (c == L')' && --depth < 0)
                return FString::npos;
            else if (c == L',' && depth == 0)
                return at;
        }
        return depth == 0 && !quoted ? aText.size() : FString::npos;
    }
}

namespace MapValue
{
    // Writes the shortest text that reads back as the same float, independent of the locale: 0.1f
    // becomes 0.1 and 2.0f becomes 2.
    std::string FormatFloat(float aValue)
    {
        // The shortest form of a float is well below 32 characters, so the conversion cannot run
        // out of room.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), aValue);
        return std::string(buffer, result.ptr);
    }

    FString Vector(const FVector& aValue)
    {
        return appFromUTF8("(X=" + FormatFloat(aValue.X) + ",Y=" + FormatFloat(aValue.Y) + ",Z=" +
                           FormatFloat(aValue.Z) + ")");
    }

    // Rotator parts are integers, so they are written without a decimal point, and ParseRotator
    // refuses one.
    FString Rotator(const FRotator& aValue)
    {
        return L"(Pitch=" + std::to_wstring(aValue.Pitch) + L",Yaw=" + std::to_wstring(aValue.Yaw) +
               L",Roll=" + std::to_wstring(aValue.Roll) + L")";
    }

    FString Color(const FLinearColor& aValue)
    {
        return appFromUTF8("(R=" + FormatFloat(aValue.R) + ",G=" + FormatFloat(aValue.G) + ",B=" +
                           FormatFloat(aValue.B) + ",A=" + FormatFloat(aValue.A) + ")");
    }

    FString Bool(bool aValue)
    {
        return aValue ? L"True" : L"False";
    }

    // Puts a backslash before each quote and backslash, so a"b is written as "a\"b".
    FString Quoted(const FString& aValue)
    {
        FString text = L"\"";
        for (const wchar_t c : aValue)
        {
            if (c == L'"' || c == L'\\')
                text += L'\\';
            text += c;
        }
        return text + L"\"";
    }

    // The inverse of Quoted. Text that Quoted could not have written, such as a bare quote inside
    // or a backslash before another character, is refused.
    bool ParseQuoted(const FString& aText, FString& aOut)
    {
        if (aText.size() < 2 || aText.front() != L'"' || aText.back() != L'"')
            return false;
        FString value;
        for (std::size_t i = 1; i + 1 < aText.size(); ++i)
        {
            wchar_t c = aText[i];
            if (c == L'\\')
            {
                // The character after the backslash must lie before the closing quote. In the four
                // characters "a\" the backslash at 2 would escape the closing quote itself, so the
                // text is refused.
                if (i + 2 >= aText.size())
                    return false;
                c = aText[++i];
                if (c != L'"' && c != L'\\')
                    return false;
            }
            else if (c == L'"')
                return false;
            value += c;
        }
        aOut = std::move(value);
        return true;
    }

    bool ParseFloat(const FString& aText, float& aOut)
    {
        const std::string text = appToUTF8(aText);
        float value = 0.0f;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must use up the whole text, so 1.5x fails. from_chars also reads inf and nan,
        // which the last test turns away.
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
            return false;
        aOut = value;
        return true;
    }

    bool ParseInt(const FString& aText, std::int32_t& aOut)
    {
        const std::string text = appToUTF8(aText);
        std::int32_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        // A value outside 32 bits, such as 2147483648, sets an error code and is refused rather
        // than wrapped.
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
            return false;
        aOut = value;
        return true;
    }

    bool ParseFields(const FString& aText, std::initializer_list<const wchar_t*> aKeys, std::vector<FString>& aValues)
    {
        return ParseFields(aText, aKeys, aKeys.size(), aValues);
    }

    bool ParseFields(const FString& aText, std::initializer_list<const wchar_t*> aKeys, std::size_t aRequired,
                     std::vector<FString>& aValues)
    {
        if (aText.size() < 2 || aText.front() != L'(' || aText.back() != L')')
            return false;
        const FString inner = aText.substr(1, aText.size() - 2);
        // One slot for each key, in the order of aKeys. A key that does not occur keeps its empty
        // text.
        aValues.assign(aKeys.size(), FString());
        std::vector<bool> seen(aKeys.size(), false);
        std::size_t start = 0;
        // The loop also runs with start at the very end, so the empty field after a trailing comma
        // is examined and refused for lack of an equals sign. An empty group fails the same way.
        while (start <= inner.size())
        {
            const std::size_t end = FieldEnd(inner, start);
            if (end == FString::npos)
                return false;
            const FString field = inner.substr(start, end - start);
            // The first equals sign ends the key, so in A=(X=1,Y=2) the key is A and the rest,
            // with its own equals signs, is the value.
            const std::size_t equals = field.find(L'=');
            if (equals == FString::npos)
                return false;
            const FString key = field.substr(0, equals);
            std::size_t index = 0;
            for (const wchar_t* candidate : aKeys)
            {
                if (key == candidate)
                    break;
                ++index;
            }
            // An unknown key leaves index at the number of keys. A key given twice is refused as
            // well, rather than letting the later value win.
            if (index >= aKeys.size() || seen[index])
                return false;
            seen[index] = true;
            aValues[index] = field.substr(equals + 1);
            if (end == inner.size())
                break;
            start = end + 1;
        }
        // Only the first aRequired keys must have been seen: with three keys and aRequired 1, just
        // the first is demanded. The minimum keeps the end iterator within the list when aRequired
        // is too large.
        const auto required = seen.begin() + static_cast<std::ptrdiff_t>(std::min(aRequired, seen.size()));
        return std::find(seen.begin(), required, false) == required;
    }

    bool ParseVector(const FString& aText, FVector& aOut)
    {
        std::vector<FString> fields;
        // Parsed into a local first, so a bad Z does not leave aOut with a new X and Y.
        FVector value;
        if (!ParseFields(aText, {L"X", L"Y", L"Z"}, fields) || !ParseFloat(fields[0], value.X) ||
            !ParseFloat(fields[1], value.Y) || !ParseFloat(fields[2], value.Z))
            return false;
        aOut = value;
        return true;
    }

    bool ParseRotator(const FString& aText, FRotator& aOut)
    {
        std::vector<FString> fields;
        FRotator value;
        if (!ParseFields(aText, {L"Pitch", L"Yaw", L"Roll"}, fields) || !ParseInt(fields[0], value.Pitch) ||
            !ParseInt(fields[1], value.Yaw) || !ParseInt(fields[2], value.Roll))
            return false;
        aOut = value;
        return true;
    }

    bool ParseColor(const FString& aText, FLinearColor& aOut)
    {
        std::vector<FString> fields;
        FLinearColor value;
        if (!ParseFields(aText, {L"R", L"G", L"B", L"A"}, fields) || !ParseFloat(fields[0], value.R) ||
            !ParseFloat(fields[1], value.G) || !ParseFloat(fields[2], value.B) || !ParseFloat(fields[3], value.A))
            return false;
        aOut = value;
        return true;
    }

    bool ParseBool(const FString& aText, bool& aOut)
    {
        // Exact, case-sensitive words, as Bool writes them; true and 1 are refused.
        if (aText == L"True")
            aOut = true;
        else if (aText == L"False")
            aOut = false;
        else
            return false;
        return true;
    }
}
