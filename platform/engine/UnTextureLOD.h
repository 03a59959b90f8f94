// The engine's texture level-of-detail settings: 17 texture groups, each with
// its minimum and maximum level-of-detail sizes and a bias, read from
// [TextureLODSettings] of the engine ini ("TEXTUREGROUP_World=(MinLODSize=1,
// MaxLODSize=4096,LODBias=0)"); a group without an entry holds zeros. A
// texture loaded into the world drops as many top mips as its group's bias
// says (each halves it), never below the group's minimum size, and further
// while it is above the maximum (0: no limit).
//
// The game may change the biases once the ini is read (its texture-quality
// options) through the override; Initialize runs at start-up, so a changed
// option acts at the next start. Game thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnPNG.h"

#include <array>
#include <cstdint>

class FConfigCacheIni;

enum ETextureGroup : std::int32_t
{
    TEXTUREGROUP_World = 0,
    TEXTUREGROUP_Character = 3,
    TEXTUREGROUP_Weapon = 6,
    TEXTUREGROUP_Effects = 12,
    TEXTUREGROUP_UI = 14,
};

struct FTextureLODGroup
{
    std::int32_t MinLODSize = 0;
    std::int32_t MaxLODSize = 0;
    std::int32_t LODBias = 0;
};

class FTextureLODSettings
{
public:
    static constexpr std::size_t GroupCount = 17;
    // Changes the biases read from the ini (group order above).
    using Override = void (*)(std::int32_t (&aBias)[GroupCount]);

    static FTextureLODSettings& Get();
    static void SetOverride(Override aOverride) { sOverride = aOverride; }

    // Clears every group, reads the ini's entries, then runs the override.
    void Initialize(const FConfigCacheIni& aConfig, const FString& aIniFile);
    const FTextureLODGroup& GetGroup(std::size_t aGroup) const { return mGroups.at(aGroup); }
    void SetGroup(std::size_t aGroup, const FTextureLODGroup& aSettings) { mGroups.at(aGroup) = aSettings; }

    // How many top mips a texture of that size and group leaves out.
    std::int32_t MipsToDrop(std::size_t aGroup, std::int32_t aSizeX, std::int32_t aSizeY) const;

private:
    inline static Override sOverride = nullptr;
    std::array<FTextureLODGroup, GroupCount> mGroups{};
};

// The group of a world asset by its content path: characters, weapons and
// effects have their own, everything else is the world's.
ETextureGroup appTextureGroupOfPath(const FString& aPath);
// Halves aImage aMips times (2x2 averages; a side of 1 stays 1).
void appDropMips(FImageRGBA8& aImage, std::int32_t aMips);
