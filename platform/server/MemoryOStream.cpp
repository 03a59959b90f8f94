/*
 * Holds the written bytes in one vector with a read offset into it; a write may reallocate, so
 * pointers obtained from it earlier may then dangle.
 */
#include "platform/server/MemoryOStream.h"

#include <algorithm>

MemoryOStream::MemoryOStream(int aCapacity)
{
    mBuffer.reserve(static_cast<std::size_t>(std::max(aCapacity, 0)));
}

void* MemoryOStream::reserve(int aBytes)
{
    const std::size_t at = mBuffer.size();
    mBuffer.resize(at + static_cast<std::size_t>(std::max(aBytes, 0)));
    return mBuffer.data() + at;
}

void MemoryOStream::reset()
{
    mBuffer.clear();
    mRead = 0;
}

const void* MemoryOStream::doRetrieve(int aBytes)
{
    const char* at = mBuffer.data() + mRead;
    mRead += aBytes;
    return at;
}
