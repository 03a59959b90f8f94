// The appearance pipeline's failure: every compositing and loading failure
// text travels in a compositor_error, as wide text.
#pragma once

#include <stdexcept>
#include <string>

class compositor_error : public std::runtime_error
{
public:
    explicit compositor_error(std::wstring aMessage);
    compositor_error(const compositor_error&) = default;
    compositor_error& operator=(const compositor_error&) = default;
    ~compositor_error() override;

    // The message as UTF-8; valid as long as the exception.
    const char* what() const noexcept override;
    virtual const std::wstring& message() const noexcept;

private:
    std::wstring mMessage;
    std::string mNarrow;
};
