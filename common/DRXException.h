// DRX::Exception: the common library's exception for configuration and
// format errors.
//
// The message is a template with named placeholders between percent signs
// ("Target directory '%targetDir%' does not exist"); the thrower fills them
// with setArgument and whoever reports the error calls print. "%%" writes one
// "%". what() gives the raw template. Copies share one counted body, so an
// argument set through any copy is seen by all; the body's count is plain:
// an exception and its copies belong to one thread at a time.
#pragma once

#include "common/DRXCountedBase.h"
#include "common/DRXString.h"

#include <concepts>
#include <exception>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace DRX
{
    class Exception : public std::exception
    {
    public:
        class ExceptionImpl : public CountedBase
        {
        public:
            using Arguments = std::map<String, String, std::less<>,
                                       tbb::scalable_allocator<std::pair<const String, String>>>;

            explicit ExceptionImpl(const char* aMessage) : mMessage(aMessage != nullptr ? aMessage : "") {}

            const String& message() const { return mMessage; }
            const Arguments& arguments() const { return mArguments; }
            void setArgument(std::string_view aName, String aValue);

        private:
            String mMessage;
            Arguments mArguments;
        };

        explicit Exception(const char* aMessage);

        const char* what() const noexcept override;

        // Sets or replaces the value of a placeholder; returns *this for
        // chaining. Wide text is stored as UTF-8, integers as decimal text.
        Exception& setArgument(std::string_view aName, std::wstring_view aValue);
        Exception& setArgument(std::string_view aName, std::string_view aValue);
        // NUL-terminated text; null sets the empty value.
        Exception& setArgument(std::string_view aName, const wchar_t* aValue);
        Exception& setArgument(std::string_view aName, const char* aValue);
        template <std::integral T>
            requires(!std::same_as<T, bool>)
        Exception& setArgument(std::string_view aName, T aValue)
        {
            mImpl->setArgument(aName, toString(aValue));
            return *this;
        }

        // Writes the message with its placeholders filled in. A placeholder
        // without a value writes "*** Missing attribute: "name" ***". An
        // unclosed "%" makes the whole output a report of the template and
        // its arguments instead (nothing of the partial message is written).
        void print(std::ostream& aStream) const;

    private:
        RefCountedObj<ExceptionImpl> mImpl;
    };
}
