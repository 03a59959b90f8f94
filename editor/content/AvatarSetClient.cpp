#include "editor/content/AvatarSetClient.h"

#include "editor/content/ContentServiceProxy.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnObjectPath.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
    constexpr double Gamma = 2.2;
    constexpr const char* UnspecifiedFault = "Unspecified soap error";

    float ToLinear(std::uint8_t aValue) { return static_cast<float>(std::pow(aValue / 255.0, Gamma)); }

    std::uint8_t FromLinear(float aValue)
    {
        const double value = std::pow(std::clamp(static_cast<double>(aValue), 0.0, 1.0), 1.0 / Gamma) * 255.0;
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
    }

    std::vector<FString> Split(const FString& aText, wchar_t aSeparator, bool aDropEmpty)
    {
        std::vector<FString> parts;
        std::size_t start = 0;
        while (true)
        {
            const std::size_t at = aText.find(aSeparator, start);
            FString part = aText.substr(start, at == FString::npos ? FString::npos : at - start);
            if (!aDropEmpty || !part.empty())
                parts.push_back(std::move(part));
            if (at == FString::npos)
                return parts;
            start = at + 1;
        }
    }

    // A decimal number of at most 10 digits (an int's range), or none.
    std::optional<std::uint8_t> LowByte(const FString& aText)
    {
        const std::string text = appToUTF8(aText);
        long long value = 0;
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        if (text.empty() || result.ec != std::errc() || result.ptr != end)
            return std::nullopt;
        return static_cast<std::uint8_t>(static_cast<unsigned long long>(value) & 0xFFu);
    }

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
    return (std::uint32_t{aColor.R} << 24) | (std::uint32_t{aColor.G} << 16) | (std::uint32_t{aColor.B} << 8);
}

FAvatarColor UnpackAvatarColor(std::uint32_t aPacked)
{
    return {static_cast<std::uint8_t>(aPacked >> 24), static_cast<std::uint8_t>(aPacked >> 16),
            static_cast<std::uint8_t>(aPacked >> 8)};
}

FAvatarColor AvatarColorThroughLinear(const FAvatarColor& aColor)
{
    return {FromLinear(ToLinear(aColor.R)), FromLinear(ToLinear(aColor.G)), FromLinear(ToLinear(aColor.B))};
}

bool SplitAvatarObjectName(const FString& aText, FString& aPackage, FString& aName)
{
    const std::vector<FString> parts = Split(aText, L'.', true);
    if (parts.size() < 2 || parts.size() > FObjectPath::MaxElements)
        return false;
    if (FObjectPath::ElementProblem(parts[0]) != nullptr)
        return false;
    aPackage = parts[0];
    aName = parts[1];
    return true;
}

std::array<std::optional<FAvatarColor>, CustomColorCount> ParseColorPresets(const std::vector<FString>& aEntries)
{
    std::array<std::optional<FAvatarColor>, CustomColorCount> colors{};
    for (std::size_t i = 0; i < aEntries.size() && i < CustomColorCount; ++i)
    {
        const std::vector<FString> parts = Split(aEntries[i], L',', false);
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

std::array<std::optional<FAvatarColor>, CustomColorCount> ReadColorPresets(const wchar_t* aKey)
{
    if (GConfig == nullptr)
        return {};
    return ParseColorPresets(GConfig->GetArray(L"MobCreator.ColorPresets", aKey, GEditorIni));
}

std::vector<FString> ListAvatarSets(UnRPC::UnRPC& aProxy)
{
    if (aProxy.soap == nullptr)
        return {};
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
    std::wstring name = aName;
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
    const char* detail = fault != nullptr ? soap_fault_detail(aProxy.soap) : nullptr;
    return aContext + L"\r\n" + L"Soap error code: " + std::to_wstring(aStatus) + L" \r\n" + L"Soap Exception: " +
           appFromUTF8(fault != nullptr ? fault : UnspecifiedFault) + L"\r\n" + L"Exception Detail: " +
           appFromUTF8(detail != nullptr ? detail : "");
}
