// Lists of ids in the world file: whole numbers above 0 separated by spaces.
#pragma once

#include "platform/server/DataSection.h"

#include <cstdint>
#include <string>
#include <vector>

// Appends the ids of aSection to aOut; false, with a reason naming the
// section, for a word that is no id (aWhat names what it should be) or past
// aMax ids in all.
bool LocalReadIdList(const DataSection& aSection, std::vector<std::int32_t>& aOut, std::size_t aMax,
                     const char* aWhat, std::string& aError);
