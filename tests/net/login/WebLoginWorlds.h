// The world list of a login reply, as the web login tests compare it.
#pragma once

#include "common/DRXPropertyTree.h"
#include "common/DRXPropertyTreeTypes.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace WebLoginTest
{
    using Worlds = std::vector<std::tuple<std::string, std::int32_t, std::int32_t>>;

    // Each world's name, fullness and busy; a field the reply lacks reads -1 (the name empty).
    inline Worlds worldsOf(const DRX::TypedPropertyList& aShards)
    {
        Worlds worlds;
        for (const auto& element : aShards)
        {
            DRX::TypedPropertyTree world;
            element.getProperty(world);
            DRX::String name;
            std::int32_t fullness = -1, busy = -1;
            world.getProperty("Name", name);
            world.getProperty("Fullness", fullness);
            world.getProperty("Busy", busy);
            worlds.emplace_back(name.c_str(), fullness, busy);
        }
        return worlds;
    }
}
