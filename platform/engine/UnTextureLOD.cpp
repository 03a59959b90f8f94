/*
 * Loads the level-of-detail settings of the texture groups, works out from them how many mips a
 * texture leaves out, and shrinks images by that many halvings. Initialize fills the one shared
 * settings object, and MipsToDrop then reads it, so a count taken earlier sees only zeros or what
 * SetGroup stored. A path gives the group, group and size give the count, and appDropMips applies
 * that count to the pixels.
 */
#include "platform/engine/UnTextureLOD.h"

#include "platform/engine/UnConfig.h"

#include <algorithm>
#include <cwctype>

namespace
{
    // The position is the group number: mGroups uses the same index and ETextureGroup's values
    // must match it, so Effects stays at 12 and UI at 14.
    constexpr const wchar_t* GroupNames[FTextureLODSettings::GroupCount] = {
        L"TEXTUREGROUP_World",       L"TEXTUREGROUP_WorldNormalMap",     L"TEXTUREGROUP_WorldSpecular",
        L"TEXTUREGROUP_Character",   L"TEXTUREGROUP_CharacterNormalMap", L"TEXTUREGROUP_CharacterSpecular",
        L"TEXTUREGROUP_Weapon",      L"TEXTUREGROUP_WeaponNormalMap",    L"TEXTUREGROUP_WeaponSpecular",
        L"TEXTUREGROUP_Vehicle",     L"TEXTUREGROUP_VehicleNormalMap",   L"TEXTUREGROUP_VehicleSpecular",
        L"TEXTUREGROUP_Effects",     L"TEXTUREGROUP_Skybox",             L"TEXTUREGROUP_UI",
        L"TEXTUREGROUP_LightAndShadowMap", L"TEXTUREGROUP_RenderTarget",
    };

    // The integer after "aKey=" in an entry "(MinLODSize=1,...)"; 0 without one.
    std::int32_t Field(const FString& aEntry, const wchar_t* aKey)
    {
        // The equals sign belongs to the search, so the number starts right behind the match.
        const FString key = FString(aKey) + L"=";
        const std::size_t at = aEntry.find(key);
        if (at == FString::npos)
            return 0;
        // Parsing stops at the first character that is no digit, the comma or bracket; text
        // without a number gives 0.
        const long value = std::wcstol(aEntry.c_str() + at + key.size(), nullptr, 10);
        // Sizes and biases far beyond any texture's are no setting.
        return static_cast<std::int32_t>(std::clamp<long>(value, -65536, 65536));
    }

    // Matches a whole leading folder name in any case: "weapons/Rifle" is in "Weapons",
    // "WeaponsOld/Rifle" is not.
    bool StartsWith(const FString& aPath, const wchar_t* aFolder)
    {
        const std::size_t length = std::wcslen(aFolder);
        // The path must be longer than the folder, as the character behind the name is read below.
        if (aPath.size() <= length)
            return false;
        for (std::size_t i = 0; i < length; ++i)
            if (std::towlower(aPath[i]) != std::towlower(aFolder[i]))
                return false;
        return aPath[length] == L'.' || aPath[length] == L'/';
    }
}

FTextureLODSettings& FTextureLODSettings::Get()
{
    static FTextureLODSettings settings;
    return settings;
}

void FTextureLODSettings::Initialize(const FConfigCacheIni& aConfig, const FString& aIniFile)
{
    // A second call must not keep values of groups that have lost their entry.
    mGroups = {};
    for (std::size_t group = 0; group < GroupCount; ++group)
    {
        FString entry;
        if (!aConfig.GetString(L"TextureLODSettings", GroupNames[group], entry, aIniFile))
            continue;
        mGroups[group] = {Field(entry, L"MinLODSize"), Field(entry, L"MaxLODSize"), Field(entry, L"LODBias")};
    }
    // The override has to be set before this call; one set later waits for the next Initialize.
    if (sOverride == nullptr)
        return;
    std::int32_t bias[GroupCount];
    for (std::size_t group = 0; group < GroupCount; ++group)
        bias[group] = mGroups[group].LODBias;
    // The override sees a plain copy of the biases, so it cannot touch the size limits. Its
    // results are stored without the clamp that Field applies.
    sOverride(bias);
    for (std::size_t group = 0; group < GroupCount; ++group)
        mGroups[group].LODBias = bias[group];
}

std::int32_t FTextureLODSettings::MipsToDrop(std::size_t aGroup, std::int32_t aSizeX, std::int32_t aSizeY) const
{
    if (aGroup >= GroupCount)
        return 0;
    // Example: 2048x1024 with bias 1, maximum 512 and minimum 1 goes to 1024 for the bias, then to
    // 512 for the maximum, and returns 2. With a minimum of 1024 it stops after the first step.
    const FTextureLODGroup& group = mGroups[aGroup];
    std::int32_t side = std::max(aSizeX, aSizeY);
    // An unset minimum of 0 counts as 1.
    const std::int32_t smallest = std::max(1, group.MinLODSize);
    std::int32_t dropped = 0;
    // The minimum is tested on the halved side, so it wins over both bias and maximum. A negative
    // bias drops nothing by itself.
    while (side > 1 && side / 2 >= smallest &&
           (dropped < group.LODBias || (group.MaxLODSize > 0 && side > group.MaxLODSize)))
    {
        side /= 2;
        ++dropped;
    }
    return dropped;
}

ETextureGroup appTextureGroupOfPath(const FString& aPath)
{
    if (StartsWith(aPath, L"Characters"))
        return TEXTUREGROUP_Character;
    if (StartsWith(aPath, L"Weapons"))
        return TEXTUREGROUP_Weapon;
    if (StartsWith(aPath, L"Effects"))
        return TEXTUREGROUP_Effects;
    return TEXTUREGROUP_World;
}

void appDropMips(FImageRGBA8& aImage, std::int32_t aMips)
{
    // Stops early at 1x1, so a count that is too large does no harm.
    for (std::int32_t mip = 0; mip < aMips && (aImage.SizeX > 1 || aImage.SizeY > 1); ++mip)
    {
        const std::int32_t sizeX = std::max(1, aImage.SizeX / 2);
        const std::int32_t sizeY = std::max(1, aImage.SizeY / 2);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(sizeX) * static_cast<std::size_t>(sizeY) * 4);
        for (std::int32_t y = 0; y < sizeY; ++y)
            for (std::int32_t x = 0; x < sizeX; ++x)
                for (std::size_t channel = 0; channel < 4; ++channel)
                {
                    unsigned sum = 0;
                    for (std::int32_t dy = 0; dy < 2; ++dy)
                        for (std::int32_t dx = 0; dx < 2; ++dx)
                        {
                            // The clamp matters only for a side of 1, where the single column or
                            // row is read twice.
                            const std::int32_t sx = std::min(aImage.SizeX - 1, 2 * x + dx);
                            const std::int32_t sy = std::min(aImage.SizeY - 1, 2 * y + dy);
                            sum += aImage.Pixels[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(aImage.SizeX) +
                                                  static_cast<std::size_t>(sx)) * 4 + channel];
                        }
                    // Adding 2 rounds to nearest: a sum of 10 gives 3, not 2.
                    pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(sizeX) + static_cast<std::size_t>(x)) * 4 +
                           channel] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
        // The old size is needed to index the source until the last pixel is averaged, so size and
        // pixels are replaced only now.
        aImage.SizeX = sizeX;
        aImage.SizeY = sizeY;
        aImage.Pixels = std::move(pixels);
    }
}
