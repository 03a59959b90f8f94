/*
 * Moves a block of bytes between a stream and mData without interpreting it.
 */
#include "cooked/CoverNodeUserCacheData.h"

#include <iterator>

bool CoverNodeUserCacheData::read(std::istream& aStream)
{
    // Stream buffer iterators read raw characters, so whitespace bytes are kept.
    mData.assign(std::istreambuf_iterator<char>(aStream), std::istreambuf_iterator<char>());
    return !mData.empty();
}

void CoverNodeUserCacheData::write(std::ostream& aStream) const
{
    aStream.write(mData.data(), static_cast<std::streamsize>(mData.size()));
}
