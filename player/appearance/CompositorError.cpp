/*
 * Holds a failure text wide and, converted once at construction, narrow; mMessage must stay
 * declared before mNarrow, which is built from it.
 */
#include "player/appearance/CompositorError.h"

#include "common/DRXString.h"

compositor_error::compositor_error(std::wstring aMessage)
    : std::runtime_error(""), mMessage(std::move(aMessage)), mNarrow(DRX::narrow(mMessage))
{
}

compositor_error::~compositor_error() = default;

const char* compositor_error::what() const noexcept
{
    return mNarrow.c_str();
}

const std::wstring& compositor_error::message() const noexcept
{
    return mMessage;
}
