// Reading the list properties of the item features' server messages: the
// records of a list that are trees, and lists of ids, each cut at a limit
// so that a broken message cannot flood the client. An element of another
// type is skipped.
#pragma once

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace MessageRecords
{
    template <class Visit>
    void ForEachTree(const DRX::TypedPropertyList& aList, std::size_t aLimit, Visit aVisit)
    {
        std::size_t count = 0;
        for (const auto& element : aList)
        {
            DRX::TypedPropertyTree tree;
            if (!element.getProperty(tree))
                continue;
            if (++count > aLimit)
                break;
            aVisit(tree);
        }
    }

    inline std::vector<std::int32_t> ReadIds(const DRX::TypedPropertyList& aList, std::size_t aLimit)
    {
        std::vector<std::int32_t> ids;
        for (const auto& element : aList)
        {
            std::int32_t id = 0;
            if (ids.size() == aLimit)
                break;
            if (element.getProperty(id))
                ids.push_back(id);
        }
        return ids;
    }
}
