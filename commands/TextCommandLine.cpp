#include "commands/TextCommandLine.h"

#include "common/DRXString.h"

#include <cstdint>
#include <locale>
#include <sstream>

namespace DRX
{
    namespace
    {
        // Reads a number as the standard wide stream does in the classic
        // locale: leading white space skipped, an optional sign, then as many
        // characters as continue the number; the rest of the token is
        // ignored. False when no number starts the token or it is out of T's
        // range.
        template <class T>
        bool readNumber(std::wstring_view aToken, T& aValue)
        {
            std::wistringstream stream{std::wstring(aToken)};
            stream.imbue(std::locale::classic());
            T value{};
            stream >> value;
            if (stream.fail())
                return false;
            aValue = value;
            return true;
        }

        bool isQuote(wchar_t aCharacter) { return aCharacter == L'"'; }

        // The first piece of aText between double quotes, empty pieces
        // dropped (a run of quotes is one separator).
        std::wstring firstQuotedPiece(std::wstring_view aText)
        {
            std::size_t start = 0;
            while (start < aText.size() && isQuote(aText[start]))
                ++start;
            std::size_t end = start;
            while (end < aText.size() && !isQuote(aText[end]))
                ++end;
            return std::wstring(aText.substr(start, end - start));
        }
    }

    std::wstring_view TextCommandTokens::next()
    {
        if (atEnd())
            return {};
        const std::size_t space = mLine.find(L' ', mPosition);
        std::wstring_view token;
        if (space == std::wstring_view::npos)
        {
            token = mLine.substr(mPosition);
            mPosition = std::wstring_view::npos;
        }
        else
        {
            token = mLine.substr(mPosition, space - mPosition);
            mPosition = space + 1;
        }
        return token;
    }

    std::wstring lowerCommandWord(std::wstring_view aWord)
    {
        std::wstring word(aWord);
        for (wchar_t& character : word)
            if (character >= L'A' && character <= L'Z')
                character = static_cast<wchar_t>(character - L'A' + L'a');
        return word;
    }

    TextCommandFill fillTextCommandParameters(const TextCmd& aCommand, TextCommandTokens& aTokens,
                                              GenericEvent& aEvent)
    {
        TextCommandFill fill;
        const std::size_t slots = aCommand.mParamTypes.size();
        for (std::size_t slot = 0; slot < slots && !aTokens.atEnd(); ++slot)
        {
            const std::wstring_view restOfLine = aTokens.rest();
            std::wstring_view token = aTokens.next();
            if (token.empty())
                continue;
            ++fill.mFilled;
            const std::string& name = aCommand.mParamNames[slot];
            // A string that fills the last slot, with no slot passed over,
            // takes the rest of the line.
            auto stringValue = [&]() -> std::wstring {
                if (fill.mFilled == slots && !aTokens.atEnd())
                {
                    while (!aTokens.atEnd())
                        aTokens.next();
                    return std::wstring(restOfLine);
                }
                return std::wstring(token);
            };
            bool converted = true;
            // A number is stored as the type it was read as.
            auto setNumber = [&]<typename T>(T aValue) {
                converted = readNumber(token, aValue);
                if (converted)
                    aEvent.setProperty(name, aValue);
            };
            switch (aCommand.mParamTypes[slot])
            {
            case TextCmd::QuotedString:
                if (isQuote(token.front()))
                {
                    aEvent.setProperty(name, firstQuotedPiece(restOfLine.substr(1)));
                    // The parameter runs to the first token that ends in a
                    // quote, or to the end of the line.
                    while (!token.empty() && !isQuote(token.back()) && !aTokens.atEnd())
                        token = aTokens.next();
                    break;
                }
                aEvent.setProperty(name, stringValue());
                break;
            case TextCmd::String:
                aEvent.setProperty(name, stringValue());
                break;
            case TextCmd::AString:
                aEvent.setProperty(name, narrow(stringValue()));
                break;
            case TextCmd::Integer:
                setNumber(0);
                break;
            case TextCmd::Float:
                setNumber(0.0f);
                break;
            case TextCmd::Boolean:
                aEvent.setProperty(name, !(token == L"false" || token == L"off" || token == L"0"));
                break;
            case TextCmd::Integer8:
            case TextCmd::UInteger8:
            {
                // Read as a 32-bit number; only its low 8 bits are kept.
                int value = 0;
                converted = readNumber(token, value);
                if (!converted)
                    break;
                const auto low = static_cast<unsigned char>(static_cast<std::uint32_t>(value) & 0xFFu);
                if (aCommand.mParamTypes[slot] == TextCmd::UInteger8)
                    aEvent.setProperty(name, low);
                else
                    aEvent.setProperty(name, static_cast<char>(low));
                break;
            }
            case TextCmd::Integer64:
                setNumber(std::int64_t{0});
                break;
            case TextCmd::Integer16:
                setNumber(std::int16_t{0});
                break;
            }
            if (!converted)
            {
                fill.mBadValue = true;
                fill.mBadIndex = slot;
                fill.mBadToken = std::wstring(token);
                return fill;
            }
        }
        return fill;
    }
}
