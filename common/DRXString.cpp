#include "common/DRXString.h"

#include "platform/engine/Core.h"

namespace DRX
{
    String narrow(const WString& aText)
    {
        const std::string text = appToUTF8(std::wstring(aText.data(), aText.size()));
        return String(text.data(), text.size());
    }

    String narrow(const wchar_t* aText)
    {
        if (aText == nullptr)
            return {};
        const std::string text = appToUTF8(std::wstring(aText));
        return String(text.data(), text.size());
    }

    std::string narrow(const std::wstring& aText)
    {
        return appToUTF8(aText);
    }

    WString widen(const String& aText)
    {
        const std::wstring text = appFromUTF8(std::string(aText.data(), aText.size()));
        return WString(text.data(), text.size());
    }

    WString widen(const char* aText)
    {
        if (aText == nullptr)
            return {};
        const std::wstring text = appFromUTF8(std::string(aText));
        return WString(text.data(), text.size());
    }

    std::wstring widen(const std::string& aText)
    {
        return appFromUTF8(aText);
    }
}
