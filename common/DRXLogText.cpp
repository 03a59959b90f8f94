/*
 * Turns untrusted text into one line of printable UTF-8 by decoding it character by character.
 * Decode measures and checks the sequence at a position, Printable judges its code point, and
 * logText copies the original bytes or writes an escape. Wide text is narrowed first and takes the
 * same path.
 */
#include "common/DRXLogText.h"

#include "common/DRXString.h"

#include <cstdint>
#include <cstdio>

namespace
{
    // The length of the valid UTF-8 sequence at aText[aAt] and its code
    // point; 0 when the byte starts none (overlong forms, surrogates and
    // values past U+10FFFF are not valid).
    std::size_t Decode(std::string_view aText, std::size_t aAt, char32_t& aCode)
    {
        const auto byte = [&](std::size_t aIndex) { return static_cast<unsigned char>(aText[aIndex]); };
        const unsigned char lead = byte(aAt);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80)
        {
            aCode = lead;
            return 1;
        }
        // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only values past
        // U+10FFFF, so both fall through to 0.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            code = lead & 0x1Fu;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            code = lead & 0x0Fu;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            code = lead & 0x07u;
        }
        else
            return 0;
        // A sequence cut off by the end of the text is invalid; this test also keeps the loop
        // below inside the view.
        if (aAt + length > aText.size())
            return 0;
        for (std::size_t i = 1; i < length; ++i)
        {
            if ((byte(aAt + i) & 0xC0u) != 0x80u)
                return 0;
            // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 =
            // 0xE9.
            code = (code << 6) | (byte(aAt + i) & 0x3Fu);
        }
        // Smallest code point by sequence length. E0 80 AF decodes to 0x2F, below least[3] =
        // 0x800, and is refused as overlong.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return 0;
        aCode = code;
        return length;
    }

    bool Printable(char32_t aCode)
    {
        if (aCode < 0x20 || (aCode >= 0x7F && aCode <= 0x9F))
            return false;
        // Line and paragraph separators, and the bidirectional embeddings,
        // overrides and isolates, which reorder what follows on the line.
        if (aCode == 0x2028 || aCode == 0x2029 || (aCode >= 0x202A && aCode <= 0x202E) ||
            (aCode >= 0x2066 && aCode <= 0x2069))
            return false;
        return true;
    }
}

namespace DRX
{
    std::string logText(std::string_view aUtf8)
    {
        std::string out;
        out.reserve(aUtf8.size());
        char escape[16];
        for (std::size_t at = 0; at < aUtf8.size();)
        {
            char32_t code = 0;
            const std::size_t length = Decode(aUtf8, at, code);
            if (length == 0)
            {
                std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(aUtf8[at]));
                out += escape;
                // Only one byte is skipped, so valid text after a stray byte survives: E2 41
                // becomes \xE2 followed by A.
                ++at;
                continue;
            }
            // Doubling keeps escapes unambiguous: a backslash typed by a player cannot pass for
            // one written here.
            if (code == U'\\')
                out += "\\\\";
            else if (!Printable(code))
            {
                if (code < 0x80)
                    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(code));
                else
                    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code));
                out += escape;
            }
            else
                out.append(aUtf8.substr(at, length));
            at += length;
        }
        return out;
    }

    std::string logText(std::wstring_view aText)
    {
        return logText(narrow(std::wstring(aText)));
    }
}
