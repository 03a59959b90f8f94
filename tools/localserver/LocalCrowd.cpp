// LocalWorld::addCrowd: the crowd switch's walking beings, written as the
// world file's <Being> elements and read by the same reader, so a crowd
// being is checked like any other.
#include "tools/localserver/LocalWorld.h"

#include "platform/server/DataSection.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
    // A block of kCrowdColumns a row, kCrowdSpacing metres apart, its near
    // edge kCrowdNearZ metres along +z: in view of the start and beyond the
    // targeting key's 40 metres from every place the sample session goes
    // (it keeps within z 11), within the name plates' 60 metres of the
    // start for the rows in front.
    constexpr int CrowdColumns = 20;
    constexpr float CrowdSpacing = 2.0f;
    constexpr float CrowdNearZ = 55.0f;
    constexpr float CrowdCentreX = 5.0f;
    // Each walks a square of this side, metres, round its place.
    constexpr float WalkSide = 1.5f;

    constexpr std::size_t Looks = 16;
    // The sample male body's choices (content/Characters/HumanMale).
    constexpr const char* Parts[][2] = {{"HeadA", "HeadB"}, {"TorsoA", "TorsoB"}, {"LegsA", "LegsB"}, {"HandsA", "HandsB"}};
    // Colours 0xRRGGBBAA: the crowd's clothes and skins, in turn.
    constexpr std::uint32_t Clothes[] = {0x3050A0FF, 0xA03030FF, 0x308040FF, 0x806020FF, 0x505050FF};
    constexpr std::uint32_t Skins[] = {0xE0B090FF, 0xC08060FF, 0x8A5A3CFF};

    std::string CrowdBeing(std::int32_t aId, std::size_t aIndex, std::int32_t aSpace)
    {
        const float x = CrowdCentreX + CrowdSpacing * (static_cast<float>(aIndex % CrowdColumns) - CrowdColumns / 2.0f);
        const float z = CrowdNearZ + CrowdSpacing * static_cast<float>(aIndex / CrowdColumns);
        // Speeds from 1 to 1.8 metres a second, so they do not step in time.
        const float speed = 1.0f + 0.2f * static_cast<float>(aIndex % 5);
        std::ostringstream xml;
        xml << "<Being><Id>" << aId << "</Id><Type>ARVMob</Type><Space>" << aSpace << "</Space><Position>" << x
            << " 0 " << z << "</Position><Move><Position>" << x << " 0 " << z << "</Position><Yaw>3.1</Yaw></Move>"
            << "<Path><Speed>" << speed << "</Speed><Point>" << x << " 0 " << z << "</Point><Point>" << x + WalkSide
            << " 0 " << z << "</Point><Point>" << x + WalkSide << " 0 " << z + WalkSide << "</Point><Point>" << x
            << " 0 " << z + WalkSide << "</Point></Path>"
            << "<Call><Method>onVisible</Method></Call>"
            << "<Call><Method>onEntityFlags</Method><Arg><Name>aFlags</Name><Value>0</Value></Arg></Call>"
            << "<Call><Method>BeingAppearance</Method><Arg><Name>BodySet</Name>"
            << "<Value>Characters.HumanMale.HumanMale</Value></Arg><Arg><Name>ComponentList</Name>";
        // Sixteen looks, bit i of the look picking part i's choice, each with
        // its tints: a crowd of sixteen bodies that the client composites once
        // each and shares, as a town's crowd in the same few outfits.
        const std::size_t look = aIndex % Looks;
        for (std::size_t part = 0; part < std::size(Parts); ++part)
            xml << "<Element>Characters.HumanMale." << Parts[part][(look >> part) & 1u] << "</Element>";
        xml << "</Arg></Call><Call><Method>onEntityTint</Method>"
            << "<Arg><Name>primaryColorId</Name><Value>" << Clothes[look % std::size(Clothes)] << "</Value></Arg>"
            << "<Arg><Name>secondaryColorId</Name><Value>" << Clothes[(look / 3) % std::size(Clothes)]
            << "</Value></Arg><Arg><Name>skinColorId</Name><Value>" << Skins[look % std::size(Skins)]
            << "</Value></Arg></Call>"
            << "<Call><Method>onBeingNameUpdate</Method><Arg><Name>BeingName</Name><Value>Crowd Walker " << aIndex + 1
            << "</Value></Arg></Call>"
            << "<Call><Method>onLevelUpdate</Method><Arg><Name>Level</Name><Value>" << 1 + aIndex % 10
            << "</Value></Arg></Call>"
            << "<Call><Method>onStatUpdate</Method><Arg><Name>Stats</Name><Element><StatId>7</StatId><Current>"
            << 40 + aIndex % 60 << "</Current><Max>100</Max></Element></Arg></Call></Being>";
        return xml.str();
    }
}

bool LocalWorld::addCrowd(std::size_t aCount, std::string& aError)
{
    if (aCount == 0)
        return true;
    if (aCount > MaxCrowd)
    {
        aError = "a crowd of " + std::to_string(aCount) + " beings: at most " + std::to_string(MaxCrowd);
        return false;
    }
    if (mSession == nullptr)
    {
        aError = "a crowd needs a world with a Player to walk beside";
        return false;
    }
    LocalSession& session = *mSession;
    // Ids above every id of the file.
    std::int32_t next = std::max(session.player.id, mAccount.id);
    for (const LocalEntity& being : session.beings)
        next = std::max(next, being.id);
    for (const LocalEntity& entity : mEntities)
        next = std::max(next, entity.id);
    if (next > 0x3FFFFFFF - static_cast<std::int32_t>(aCount))
    {
        aError = "no entity ids left above the file's for a crowd";
        return false;
    }
    for (std::size_t index = 0; index < aCount; ++index)
    {
        const std::string text = CrowdBeing(++next, index, session.player.space);
        const DataSectionPtr section = DataSection::parseXml(text, "crowd", aError);
        LocalEntity being;
        if (!section || !readEntity(section, false, being, aError))
            return false;
        session.beings.push_back(std::move(being));
    }
    return true;
}
