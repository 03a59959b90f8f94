/*
 * Fills in a message template when it is printed, not when arguments are set. The setters turn
 * each value into narrow text and store it in the shared body under its placeholder name; print
 * then scans the template from left to right and looks each name up. Arguments may therefore be
 * set in any order.
 */
#include "common/DRXException.h"

namespace DRX
{
    namespace
    {
        void appendMalformedReport(String& aOut, const Exception::ExceptionImpl& aImpl)
        {
            const String& message = aImpl.message();
            // Assigning instead of appending discards what print had built so far. The position
            // reported is the template's length, where the search for a closing sign ran out.
            aOut = "*** Malformed format string at pos: ";
            aOut += toString(message.size());
            aOut += " what: \"";
            aOut += message;
            aOut += "\" ***\nAttributes:";
            for (const auto& [name, value] : aImpl.arguments())
            {
                aOut += "\nKey: \"";
                aOut += name;
                aOut += "\" Data: \"";
                aOut += value;
                aOut += '"';
            }
        }
    }

    void Exception::ExceptionImpl::setArgument(std::string_view aName, String aValue)
    {
        // The map compares with std::less<>, so the search needs no String for the name; one is
        // built just for a new entry.
        auto entry = mArguments.lower_bound(aName);
        if (entry != mArguments.end() && entry->first == aName)
            entry->second = std::move(aValue);
        else
            mArguments.emplace_hint(entry, String(aName), std::move(aValue));
    }

    Exception::Exception(const char* aMessage) : mImpl(new ExceptionImpl(aMessage)) {}

    const char* Exception::what() const noexcept
    {
        // The pointer refers to text in the shared body, so it must not be used after the last
        // copy of the exception is gone.
        return mImpl->message().c_str();
    }

    Exception& Exception::setArgument(std::string_view aName, std::wstring_view aValue)
    {
        mImpl->setArgument(aName, narrow(WString(aValue)));
        return *this;
    }

    Exception& Exception::setArgument(std::string_view aName, std::string_view aValue)
    {
        mImpl->setArgument(aName, String(aValue));
        return *this;
    }

    Exception& Exception::setArgument(std::string_view aName, const wchar_t* aValue)
    {
        // A string_view must not be built from a null pointer alone, so null becomes an empty view
        // here.
        return setArgument(aName, aValue != nullptr ? std::wstring_view(aValue) : std::wstring_view());
    }

    Exception& Exception::setArgument(std::string_view aName, const char* aValue)
    {
        return setArgument(aName, aValue != nullptr ? std::string_view(aValue) : std::string_view());
    }

    // Built in memory and written once: the stream need not be seekable, and
    // a malformed template replaces the partial output entirely.
    void Exception::print(std::ostream& aStream) const
    {
        const String& message = mImpl->message();
        String out;
        std::size_t position = 0;
        while (true)
        {
            // With d set to "x", the template "Dir %d% is 100%%" prints "Dir x is 100%".
            const std::size_t open = message.find('%', position);
            if (open == String::npos)
            {
                out.append(message, position);
                break;
            }
            out.append(message, position, open - position);
            const std::size_t close = message.find('%', open + 1);
            if (close == String::npos)
            {
                appendMalformedReport(out, *mImpl);
                break;
            }
            if (close == open + 1)
            {
                out += '%';
            }
            else
            {
                const std::string_view name(message.data() + open + 1, close - open - 1);
                const auto& arguments = mImpl->arguments();
                if (auto argument = arguments.find(name); argument != arguments.end())
                {
                    // The value is copied as it is and not scanned again, so a percent sign inside
                    // it starts no placeholder.
                    out += argument->second;
                }
                else
                {
                    out += "*** Missing attribute: \"";
                    out += name;
                    out += "\" ***";
                }
            }
            position = close + 1;
        }
        aStream.write(out.data(), static_cast<std::streamsize>(out.size()));
    }
}
