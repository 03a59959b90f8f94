/*
 * Turns the world's level names and yaw angles into what the content service works with, and
 * orientations back into yaw. The box of the loaded chunks comes from the streaming levels'
 * package names alone, whose last eight characters hold two hexadecimal chunk coordinates. The
 * functions keep no state between calls, so their order is free.
 */
#include "editor/content/SpecCommands.h"

#include "platform/engine/UnWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwctype>
#include <limits>

namespace
{
    // Engine units a chunk is wide.
    constexpr float ChunkSize = 10000.0f;
    // Engine units to the service's metres.
    constexpr float ToService = 0.01f;

    // Reads four hexadecimal digits as a signed 16-bit number: "0003" gives 3, and "fffe" gives
    // 65534, which the casts turn into -2. The caller must make sure that four characters start at
    // aFrom. On a failure aValue keeps its old value.
    bool ParseHex4(const FString& aText, std::size_t aFrom, std::int16_t& aValue)
    {
        unsigned value = 0;
        for (std::size_t i = aFrom; i < aFrom + 4; ++i)
        {
            const wchar_t c = aText[i];
            if (!std::iswxdigit(c))
                return false;
            value = value * 16 + static_cast<unsigned>(std::iswdigit(c) ? c - L'0' : std::towlower(c) - L'a' + 10);
        }
        aValue = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
        return true;
    }

    bool EqualsNoCase(const FString& aA, const wchar_t* aB)
    {
        const FString b(aB);
        return aA.size() == b.size() &&
               std::equal(aA.begin(), aA.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
    }
}

namespace SpecCommands
{
    FChunkBox GetLoadedChunkBounds(UWorld& aWorld)
    {
        FChunkBox box;
        bool first = true;
        for (const ULevelStreaming* level : aWorld.StreamingLevels)
        {
            if (level == nullptr || level->PackageName.size() < 8)
                continue;
            const std::size_t at = level->PackageName.size() - 8;
            std::int16_t x = 0;
            std::int16_t y = 0;
            // A level not named after a chunk adds nothing.
            if (!ParseHex4(level->PackageName, at, x) || !ParseHex4(level->PackageName, at + 4, y))
                continue;
            // A name ending in "0003fffe" spans X 30000 to 40000 and Y -20000 to -10000, so 300 to
            // 400 and -200 to -100 after the scaling below. The name tells nothing of heights, so
            // Z takes the whole float range.
            const FVector min(x * ChunkSize, y * ChunkSize, -FLT_MAX);
            const FVector max(x * ChunkSize + ChunkSize, y * ChunkSize + ChunkSize, FLT_MAX);
            // The first chunk replaces the empty box; merging with it would pull the world's
            // origin into the result.
            if (first)
                box = {min, max};
            else
            {
                box.Min = FVector(std::min(box.Min.X, min.X), std::min(box.Min.Y, min.Y), std::min(box.Min.Z, min.Z));
                box.Max = FVector(std::max(box.Max.X, max.X), std::max(box.Max.Y, max.Y), std::max(box.Max.Z, max.Z));
            }
            first = false;
        }
        box.Min = box.Min * ToService;
        box.Max = box.Max * ToService;
        return box;
    }

    FString GetBaseMapName(const UWorld& aWorld)
    {
        FString name = aWorld.MapName;
        if (const std::size_t slash = name.find_last_of(L"/."); slash != FString::npos)
            name = name.substr(slash + 1);
        if (EqualsNoCase(name, L"Combat_Terrain_Test"))
            return L"CombatSim";
        if (name.size() >= 3 && EqualsNoCase(name.substr(0, 3), L"wb_"))
            return name.substr(3);
        return name;
    }

    std::int32_t OrientationToYaw(float aOrientation)
    {
        // Radians to degrees to units of 65536 a turn: pi / 2 gives 90, then 16384. The final cast
        // drops the fraction.
        const double units = static_cast<double>(aOrientation) * 57.29577951308232 * 182.04445;
        // A bad value from the service gives no turn rather than undefined behaviour.
        if (!std::isfinite(units) || std::fabs(units) >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
            return 0;
        return static_cast<std::int32_t>(units);
    }

    float YawToOrientation(std::int32_t aYaw)
    {
        // Nothing is wrapped to one turn: 16384 gives about 1.5708, and 65536 about 6.2832 rather
        // than 0.
        return static_cast<float>(static_cast<float>(aYaw * 0.005493164) * 0.0055555557 * 3.141592653589793);
    }
}
