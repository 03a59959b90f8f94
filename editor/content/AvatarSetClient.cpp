/*
 * Translates between the editor's avatar-set values and the content service's wire types, and
 * parses the colour presets of the configuration. Both reading calls open a scope on the proxy,
 * make the call and convert the answer before the scope closes. SaveAvatarSet opens none, so
 * AvatarServiceErrorReport has to be called after a failed save and before the next call on that
 * proxy. The colour and parsing helpers keep no state.
 */
#include "editor/content/AvatarSetClient.h"

#include "editor/content/ContentServiceProxy.h"
#include "platform/engine/UnConfig.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace
{
    constexpr double Gamma = 2.2;
    constexpr const char* UnspecifiedFault = "Unspecified soap error";

    // For example 128 gives (128 / 255) to the power 2.2, about 0.22.
    float ToLinear(std::uint8_t aValue) { return static_cast<float>(std::pow(aValue / 255.0, Gamma)); }

    std::uint8_t FromLinear(float aValue)
    {
        // Clamping comes before the power because a negative base with a fractional exponent gives
        // NaN. The cast truncates: 0.5 gives about 186.08 and so 186, and a result a hair under a
        // whole number drops to the one below.
        const double value = std::pow(std::clamp(static_cast<double>(aValue), 0.0, 1.0), 1.0 / Gamma) * 255.0;
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
    }

    // Empty parts are kept, so the number of parts is always one more than the number of
    // separators: "1,,3" gives three parts, "1,2,3," four, and an empty text one empty part.
    std::vector<FString> Split(const FString& aText, wchar_t aSeparator)
    {
        std::vector<FString> parts;
        std::size_t start = 0;
        while (true)
        {
            const std::size_t at = aText.find(aSeparator, start);
            parts.push_back(aText.substr(start, at == FString::npos ? FString::npos : at - start));
            if (at == FString::npos)
                return parts;
            start = at + 1;
        }
    }

    // The second loop stops at first, so a text of blanks only comes out empty rather than running
    // past its start.
    FString Trimmed(const FString& aText)
    {
        std::size_t first = 0;
        std::size_t last = aText.size();
        while (first < last && std::iswspace(static_cast<wint_t>(aText[first])))
            ++first;
        while (last > first && std::iswspace(static_cast<wint_t>(aText[last - 1])))
            --last;
        return aText.substr(first, last - first);
    }

    // A decimal number (digits, an optional sign), its low 8 bits; none for
    // anything else. Digits are read modulo 256, so a long run cannot
    // overflow and still gives the low 8 bits of its value.
    std::optional<std::uint8_t> LowByte(const FString& aPart)
    {
        const FString text = Trimmed(aPart);
        std::size_t start = 0;
        bool negative = false;
        if (!text.empty() && (text[0] == L'-' || text[0] == L'+'))
        {
            negative = text[0] == L'-';
            start = 1;
        }
        // Refuses an empty or blank part and a sign with no digits after it.
        if (start >= text.size())
            return std::nullopt;
        unsigned value = 0;
        for (std::size_t index = start; index < text.size(); ++index)
        {
            if (text[index] < L'0' || text[index] > L'9')
                return std::nullopt;
            // 300 runs through 3, 30 and 300 & 255 = 44.
            value = (value * 10 + static_cast<unsigned>(text[index] - L'0')) & 0xFFu;
        }
        // -1 gives 256 - 1 = 255. The mask is needed for -0, where 256 - 0 would not fit in the
        // byte range.
        return static_cast<std::uint8_t>(negative ? (256u - value) & 0xFFu : value);
    }

    // A null list gives an empty result and null entries are skipped, so there can be fewer
    // strings than the service sent.
    std::vector<FString> Strings(const UnRPC::unrpc__ArrayOfString* aList)
    {
        std::vector<FString> strings;
        if (aList != nullptr)
            for (const wchar_t* text : aList->stringSet)
                if (text != nullptr)
                    strings.emplace_back(text);
        return strings;
    }
}

std::uint32_t PackAvatarColor(const FAvatarColor& aColor)
{
    // Each channel is widened to unsigned before its shift; as a plain int, 255 << 24 would not
    // fit. Red 1, green 2, blue 3 pack to 0x01020300, and the low byte stays 0.
    return (std::uint32_t{aColor.R} << 24) | (std::uint32_t{aColor.G} << 16) | (std::uint32_t{aColor.B} << 8);
}

FAvatarColor UnpackAvatarColor(std::uint32_t aPacked)
{
    // The casts keep the low 8 bits of each shifted value; the lowest byte of the word is ignored.
    return {static_cast<std::uint8_t>(aPacked >> 24), static_cast<std::uint8_t>(aPacked >> 16),
            static_cast<std::uint8_t>(aPacked >> 8)};
}

FLinearColor AvatarColorToLinear(const FAvatarColor& aColor)
{
    return FLinearColor{ToLinear(aColor.R), ToLinear(aColor.G), ToLinear(aColor.B), 1.0f};
}

FAvatarColor AvatarColorThroughLinear(const FAvatarColor& aColor)
{
    return {FromLinear(ToLinear(aColor.R)), FromLinear(ToLinear(aColor.G)), FromLinear(ToLinear(aColor.B))};
}

FAvatarCustomColors ParseColorPresets(const std::vector<FString>& aEntries)
{
    FAvatarCustomColors colors{};
    for (std::size_t i = 0; i < aEntries.size() && i < CustomColorCount; ++i)
    {
        const std::vector<FString> parts = Split(aEntries[i], L',');
        // A refused entry does not move the later ones up: if entry 0 is malformed, entry 1 still
        // becomes colour 1.
        if (parts.size() != 3)
            continue;
        const auto r = LowByte(parts[0]);
        const auto g = LowByte(parts[1]);
        const auto b = LowByte(parts[2]);
        if (r && g && b)
            colors[i] = FAvatarColor{*r, *g, *b};
    }
    return colors;
}

FAvatarCustomColors ReadColorPresets(const wchar_t* aKey)
{
    if (GConfig == nullptr)
        return {};
    return ParseColorPresets(GConfig->GetArray(L"MobCreator.ColorPresets", aKey, GEditorIni));
}

std::vector<FString> ListAvatarSets(UnRPC::UnRPC& aProxy)
{
    if (aProxy.soap == nullptr)
        return {};
    // Declared before the response, so the response is destroyed first and the strings are built
    // while the scope is still open.
    FContentServiceScope scope(aProxy);
    UnRPC::unrpc__AvatarSetGetResponse response;
    if (aProxy.AvatarSetGet(response) != 0)
        return {};
    return Strings(response.avatarSetNames);
}

std::optional<FAvatarSetDetail> LoadAvatarSet(UnRPC::UnRPC& aProxy, const FString& aName)
{
    if (aProxy.soap == nullptr)
        return std::nullopt;
    FContentServiceScope scope(aProxy);
    UnRPC::unrpc__AvatarSetGetDetailResponse response;
    // The call takes a writable character pointer, which the const aName cannot give.
    std::wstring name = aName;
    // setExists is looked at only once the call has succeeded.
    if (aProxy.AvatarSetGetDetail(name.data(), response) != 0 || !response.setExists)
        return std::nullopt;
    FAvatarSetDetail detail;
    if (response.colors != nullptr)
        for (const int color : response.colors->integerSet)
            detail.Colors.push_back(static_cast<std::uint32_t>(color));
    if (response.bodySetName != nullptr)
        detail.BodySetName = FString(response.bodySetName);
    detail.BodyComponents = Strings(response.bodyComponentNames);
    return detail;
}

int SaveAvatarSet(UnRPC::UnRPC& aProxy, const FString& aName, const std::array<FAvatarColor, AvatarColorCount>& aColors,
                  const FString& aBodySetName, const std::vector<FString>& aBodyComponents)
{
    if (aProxy.soap == nullptr)
        return UnRPC::NoContextStatus;
    UnRPC::unrpc__ArrayOfIntegers colors;
    for (const FAvatarColor& color : aColors)
        colors.integerSet.push_back(static_cast<int>(PackAvatarColor(color)));
    std::wstring name = aName;
    std::wstring bodySet = aBodySetName;
    std::vector<std::wstring> components(aBodyComponents.begin(), aBodyComponents.end());
    UnRPC::unrpc__ArrayOfString componentList;
    // The list holds bare pointers into components. That vector is therefore complete before the
    // first pointer is taken, is walked by reference, and must outlive the call below.
    for (std::wstring& component : components)
        componentList.stringSet.push_back(component.data());
    UnRPC::unrpc__AvatarSetCreateResponse response;
    // No scope here: the fault of a failed call stays readable in the
    // context for AvatarServiceErrorReport until the next call.
    return aProxy.AvatarSetCreate(name.data(), &colors, bodySet.data(), &componentList, response);
}

FString AvatarServiceErrorReport(const UnRPC::UnRPC& aProxy, int aStatus, const FString& aContext)
{
    const char* fault = aProxy.soap != nullptr ? soap_fault_string(aProxy.soap) : nullptr;
    // The detail is asked for only when there is a fault string; otherwise that line of the report
    // ends empty.
    const char* detail = fault != nullptr ? soap_fault_detail(aProxy.soap) : nullptr;
    return aContext + L"\r\n" + L"Soap error code: " + std::to_wstring(aStatus) + L" \r\n" + L"Soap Exception: " +
           appFromUTF8(fault != nullptr ? fault : UnspecifiedFault) + L"\r\n" + L"Exception Detail: " +
           appFromUTF8(detail != nullptr ? detail : "");
}
