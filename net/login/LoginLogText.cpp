/*
 * Copies a reply into one bounded log line, masking secret attribute values and escaping control
 * characters. LoginLogText() asks secretValueStart() at each position whether a secret begins
 * there; if so it writes the name and a mask and jumps past the value, else it escapes one
 * character.
 */
#include "net/login/LoginLogText.h"

#include <array>
#include <cstdio>

namespace
{
    constexpr std::array<std::string_view, 4> SecretAttributes = {"Ticket", "SessionKey", "BWMailBox", "Password"};

    bool isSpace(char aChar)
    {
        return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n';
    }

    // When a secret attribute's name starts at aAt (after a space or a
    // prefix's colon), the position of its value's opening quote; else npos.
    std::size_t secretValueStart(std::string_view aText, std::size_t aAt)
    {
        // "x:Ticket" can match, "MyTicket" cannot.
        if (aAt > 0 && !isSpace(aText[aAt - 1]) && aText[aAt - 1] != ':')
            return std::string_view::npos;
        for (const std::string_view name : SecretAttributes)
        {
            if (aText.compare(aAt, name.size(), name) != 0)
                continue;
            std::size_t next = aAt + name.size();
            while (next < aText.size() && isSpace(aText[next]))
                ++next;
            // Rejects longer names such as "TicketId".
            if (next >= aText.size() || aText[next] != '=')
                continue;
            ++next;
            while (next < aText.size() && isSpace(aText[next]))
                ++next;
            if (next < aText.size() && (aText[next] == '"' || aText[next] == '\''))
                return next;
        }
        return std::string_view::npos;
    }

    void appendEscaped(std::string& aOut, char aChar)
    {
        // Unsigned, so that bytes from 0x80 up do not count as below 0x20 where char is signed;
        // they are copied unchanged.
        const auto byte = static_cast<unsigned char>(aChar);
        if (aChar == '\n')
            aOut += "\\n";
        else if (aChar == '\r')
            aOut += "\\r";
        else if (aChar == '\t')
            aOut += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
        {
            // Four characters such as \x1F and the terminating zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            aOut += escaped;
        }
        else
            aOut += aChar;
    }
}

std::string LoginLogText(std::string_view aText)
{
    const std::string_view source = aText.substr(0, LoginLogTextLimit);
    std::string out;
    out.reserve(source.size() + 8);
    std::size_t at = 0;
    while (at < source.size())
    {
        // Masking looks at the whole reply, so a value cut by the limit is
        // masked all the same.
        if (const std::size_t quote = secretValueStart(aText, at); quote != std::string_view::npos)
        {
            for (const char name : aText.substr(at, quote + 1 - at))
                appendEscaped(out, name);
            out += "***";
            // The value ends at the same kind of quote that opened it. Without one the rest of the
            // reply could belong to the secret, so the copy stops after the mask.
            const std::size_t close = aText.find(aText[quote], quote + 1);
            if (close == std::string_view::npos)
                return out;
            out += aText[quote];
            // May lie beyond the limit, which ends the loop.
            at = close + 1;
            continue;
        }
        appendEscaped(out, source[at]);
        ++at;
    }
    if (aText.size() > LoginLogTextLimit)
        out += "...";
    return out;
}
