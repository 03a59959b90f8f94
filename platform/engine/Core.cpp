/*
 * Holds the process-wide flags and clocks, the failed-check report, the run's two folders and the
 * conversion between UTF-8 and wide text. The folders have usable defaults until appInitPaths
 * replaces them. Both converters put U+FFFD in place of what they cannot represent and carry on,
 * so neither reports an error to its caller.
 */
#include "platform/engine/Core.h"

#include "platform/engine/UnLog.h"

#include <filesystem>

bool GIsEditor = false;
bool GIsUCCMake = false;
bool GIsRequestingExit = false;
bool GIsBenchmarking = false;
bool GIsStarted = false;
bool GIsGuarded = false;
bool GIsThreadedRendering = false;
bool GIsPlayInEditorWorld = false;

double GCurrentTime = 0.0;
double GLastTime = 0.0;
double GDeltaTime = 1.0 / 30.0;
double GSecondsPerCycle = 1e-9;
std::uint64_t GFrameCounter = 0;
FString GGameName = L"None";

FFailAssertHandler GFailAssertHandler = nullptr;

// Returns in both cases, so execution goes on after a failed check. An installed handler replaces
// the log line rather than adding to it.
void appFailAssert(const char* aExpression, const char* aFile, int aLine)
{
    if (GFailAssertHandler != nullptr)
    {
        GFailAssertHandler(aExpression, aFile, aLine);
        return;
    }
    debugf("Critical", "Assertion failed: %s [File:%s] [Line: %d]", aExpression, aFile, aLine);
}

namespace
{
    // A function-local static is built on first use, so the path can be read even during static
    // initialisation of other files.
    std::string& BaseDir()
    {
        static std::string dir = ".";
        return dir;
    }

    std::string& UserDir()
    {
        static std::string dir = "ARVUser";
        return dir;
    }
}

const std::string& appBaseDir()
{
    return BaseDir();
}

const std::string& appUserDir()
{
    return UserDir();
}

void appInitPaths(const std::string& aBaseDir, const std::string& aUserDir)
{
    BaseDir() = aBaseDir.empty() ? std::string(".") : aBaseDir;
    UserDir() = aUserDir.empty() ? std::string("ARVUser") : aUserDir;
    std::error_code error;
    // The error_code overload keeps a failed creation from throwing; the result is dropped, so
    // callers cannot tell from here whether the folder exists.
    std::filesystem::create_directories(UserDir(), error);
}

FString appFromUTF8(const std::string& aText)
{
    FString out;
    out.reserve(aText.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(aText.data());
    const std::size_t size = aText.size();
    std::size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = bytes[i];
        std::uint32_t code = 0;
        std::size_t extra = 0;
        // The smallest code point that needs this sequence length. It exposes overlong forms: C0
        // AF decodes to 0x2F, below 0x80, and so becomes one U+FFFD.
        std::uint32_t minimum = 0;
        if (lead < 0x80) { code = lead; }
        else if ((lead & 0xE0) == 0xC0) { code = lead & 0x1F; extra = 1; minimum = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { code = lead & 0x0F; extra = 2; minimum = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { code = lead & 0x07; extra = 3; minimum = 0x10000; }
        else { out += L'\uFFFD'; ++i; continue; }

        bool valid = true;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            if (i + k >= size || (bytes[i + k] & 0xC0) != 0x80)
            {
                valid = false;
                // Only the continuation bytes already accepted are skipped, so the byte that broke
                // the sequence is decoded afresh. In E2 82 41 the check fails at k = 2, extra
                // becomes 1, and the output is U+FFFD followed by 'A'.
                extra = k - 1;
                break;
            }
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // The upper limit matters because the lead mask also admits F5 to F7: F5 80 80 80 gives
        // 0x140000. Surrogates are no characters of their own in UTF-8.
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            out += L'\uFFFD';
        else
            out += static_cast<wchar_t>(code);
        i += extra + 1;
    }
    return out;
}

std::string appToUTF8(const FString& aText)
{
    std::string out;
    out.reserve(aText.size());
    for (const wchar_t wide : aText)
    {
        auto code = static_cast<std::uint32_t>(wide);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        if (code < 0x80)
        {
            out += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            // Example: U+20AC gives E2 (0xE0 | 2), 82 (0x80 | 2) and AC (0x80 | 0x2C).
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}
