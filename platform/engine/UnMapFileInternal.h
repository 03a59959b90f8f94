// What the map file's reader and the spawning of its data share; for the
// map file's own sources only.
#pragma once

#include <cstddef>
#include <string>

namespace MapFileInternal
{
    // A refusal of aFileName at aLine, as every map message gives it:
    // "Maps/Sample.umap:12: <message>".
    inline std::string Fail(const std::string& aFileName, std::size_t aLine, const std::string& aMessage)
    {
        return aFileName + ":" + std::to_string(aLine) + ": " + aMessage;
    }
}
