/*
 * Splits an address into its parts and handles the extension that map file names carry. The FURL
 * constructor cuts pieces off one shrinking string, from scheme to options, map and port, and what
 * is left is the host. The extension is looked up in the config on each call, so stripping a name
 * follows the current setting.
 */
#include "platform/engine/UnURL.h"

#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"

#include <algorithm>
#include <cwctype>

FURL::FURL(const FString& aText)
{
    FString rest = aText;
    const std::size_t scheme = rest.find(L"://");
    if (scheme != FString::npos)
    {
        Protocol = rest.substr(0, scheme);
        rest.erase(0, scheme + 3);
    }
    const std::size_t options = rest.find(L'?');
    if (options != FString::npos)
    {
        FString list = rest.substr(options + 1);
        rest.erase(options);
        std::size_t start = 0;
        while (start <= list.size())
        {
            const std::size_t end = list.find(L'?', start);
            const FString option = list.substr(start, end == FString::npos ? FString::npos : end - start);
            // Doubled or trailing question marks leave no empty options.
            if (!option.empty())
                Op.push_back(option);
            if (end == FString::npos)
                break;
            start = end + 1;
        }
    }
    const std::size_t slash = rest.find(L'/');
    if (slash != FString::npos)
    {
        Map = rest.substr(slash + 1);
        rest.erase(slash);
    }
    const std::size_t colon = rest.rfind(L':');
    if (colon != FString::npos)
    {
        const FString port = rest.substr(colon + 1);
        rest.erase(colon);
        std::int32_t value = 0;
        Valid = !port.empty() && port.size() <= 5;
        for (wchar_t digit : port)
        {
            if (!std::iswdigit(static_cast<wint_t>(digit)))
            {
                Valid = false;
                break;
            }
            value = value * 10 + (digit - L'0');
        }
        // Five digits can still be too large, such as 70000; an invalid port leaves the default in
        // Port.
        Valid = Valid && value <= 65535;
        Port = Valid ? value : DEFAULT_PORT;
    }
    Host = rest;
}

FString appMapExtension()
{
    // Longer than any extension a tool gives its files.
    constexpr std::size_t MaxExtensionLength = 16;
    FString extension;
    if (GConfig == nullptr || !GConfig->GetString(L"URL", L"MapExt", extension, GEngineIni) || extension.empty())
        return L".umap";
    const bool plain = extension.size() <= MaxExtensionLength &&
                       std::all_of(extension.begin(), extension.end(), [](wchar_t c) {
                           // Explicit ranges keep the test independent of the locale. A dot fails
                           // too, so MapExt is written without one.
                           return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
                       });
    if (!plain)
    {
        debugf("Warning", "[URL] MapExt \"%s\" is not a plain word; maps keep the extension umap",
               appToUTF8(extension).c_str());
        return L".umap";
    }
    return L"." + extension;
}

FString appWithoutMapExtension(const FString& aName)
{
    const FString extension = appMapExtension();
    const std::size_t size = extension.size();
    // The comparison is case-sensitive, and a name that is nothing but the extension stays whole.
    if (aName.size() > size && aName.compare(aName.size() - size, size, extension) == 0)
        return aName.substr(0, aName.size() - size);
    return aName;
}
