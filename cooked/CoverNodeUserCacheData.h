// CoverNodeUserCacheData: one player's cover-node data of one map, kept in
// the client-side category 0 under the map's name. The cover-node code of the
// world fills mData with its own encoding; the category stores it byte for
// byte. Main thread only.
#pragma once

#include "common/DRXCountedBase.h"

#include <istream>
#include <ostream>
#include <string>

class CoverNodeUserCacheData : public DRX::CountedBase
{
public:
    // The whole stream; false when it holds nothing.
    bool read(std::istream& aStream);
    void write(std::ostream& aStream) const;

    std::string mData;
};
