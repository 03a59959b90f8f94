// A played character's walk in end-to-end tests against arv-localserver:
// the server refuses moves faster than the character runs, so a test walks
// in legs no longer than a character covers between them.
#pragma once

#include "platform/server/ServerMessageHandler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace EndToEnd
{
    // Seconds between two legs: 3 m each, 5 m/s (the sample world's run is 6).
    constexpr double WalkLegSeconds = 0.6;

    // The ends of the legs from aFrom to (aX, aZ), server metres on the ground.
    inline std::vector<Position3D> WalkLegs(const Position3D& aFrom, float aX, float aZ)
    {
        constexpr float Leg = 3.0f;
        const float dx = aX - aFrom.x;
        const float dz = aZ - aFrom.z;
        const int legs = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dz) / Leg)));
        std::vector<Position3D> ends;
        for (int leg = 1; leg <= legs; ++leg)
        {
            const float part = static_cast<float>(leg) / static_cast<float>(legs);
            ends.push_back(Position3D{aFrom.x + dx * part, 0.0f, aFrom.z + dz * part});
        }
        ends.back() = Position3D{aX, 0.0f, aZ};
        return ends;
    }
}
