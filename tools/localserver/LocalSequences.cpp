/*
 * Turns the region scripts of the world file into calls per region id, and picks the calls to send
 * when the player reports crossing a region. read() checks each call against the player's type, so
 * the world's session must exist before it runs. answer() looks the reported id up in the list
 * read() filled. What has already played is kept in the caller's aPlayed, so this code holds no
 * state of its own between calls.
 */
#include "tools/localserver/LocalSequences.h"

#include "common/DRXLog.h"
#include "tools/localserver/LocalWorld.h"

#include <algorithm>

namespace
{
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr server = log4cxx::Logger::getLogger("drx.localserver");
        return server;
    }

    bool refuse(const DataSection& aSection, const std::string& aReason, std::string& aError)
    {
        aError = aSection.where() + ": " + aReason;
        return false;
    }

    // The method's names and types are parallel lists, so the position of the name picks the type
    // to read with. An undeclared or unreadable argument gives 0: as an id it matches no script,
    // since read() takes ids from 1, and as bEntering it means leaving.
    std::int64_t argument(const MethodDescription& aMethod, const DataType::PropertyTree& aRequest, const char* aName)
    {
        const auto& names = aMethod.argumentNames();
        const auto found = std::find(names.begin(), names.end(), aName);
        std::int64_t value = 0;
        if (found == names.end() ||
            !LocalIntegerValue(aRequest, aName, *aMethod.argumentTypes()[static_cast<std::size_t>(found - names.begin())], value))
            return 0;
        return value;
    }
}

bool LocalSequences::read(LocalWorld& aWorld, const DataSectionPtr& aSection, std::string& aError)
{
    if (aWorld.mSession == nullptr)
        return refuse(*aSection, "region scripts need the Player they play for", aError);
    const EntityDescription& player = *aWorld.mSession->player.description;
    const MethodDescription* region = player.cellMethods().find(RegionMethod);
    if (region == nullptr || !region->isExposed())
        return refuse(*aSection, std::string(RegionMethod) + " is no exposed cell method of " + player.name(), aError);
    for (const DataSectionPtr& child : *aSection)
    {
        if (child->sectionName() != "Region")
            return refuse(*child, "unknown element", aError);
        // Tested before the region is read: with 64 stored, the 65th is refused.
        if (aWorld.mRegionScripts.size() >= MaxRegions)
            return refuse(*child, "more than " + std::to_string(MaxRegions) + " regions", aError);
        const DataSectionPtr idSection = child->openSection("Id");
        std::int64_t id = 0;
        // stoll throws on text that starts with no number and on one too large for it. Both become
        // 0, as a missing Id does, so the range check below refuses them all.
        try
        {
            id = idSection ? std::stoll(idSection->asString()) : 0;
        }
        catch (const std::exception&)
        {
            id = 0;
        }
        // The upper limit also keeps the narrowing to 32 bits below exact.
        if (id < 1 || id > 0x7FFFFFFF)
            return refuse(idSection ? *idSection : *child, "a region's Id is a whole number from 1 to 2147483647", aError);
        const auto taken = std::find_if(aWorld.mRegionScripts.begin(), aWorld.mRegionScripts.end(),
                                        [id](const auto& aEach) { return aEach.first == id; });
        // idSection cannot be null here, because a missing Id was refused above as 0.
        if (taken != aWorld.mRegionScripts.end())
            return refuse(*idSection, "region " + std::to_string(id) + " given twice", aError);
        std::vector<LocalCall> calls;
        for (const DataSectionPtr& item : *child)
        {
            if (item->sectionName() == "Id")
                continue;
            if (item->sectionName() != "Call")
                return refuse(*item, "unknown element", aError);
            if (calls.size() >= LocalWorld::MaxItemsPerEntity)
                return refuse(*item, "more than " + std::to_string(LocalWorld::MaxItemsPerEntity) + " calls", aError);
            LocalCall call;
            if (!aWorld.readCall(item, player, call, nullptr, aError))
                return false;
            calls.push_back(std::move(call));
        }
        if (calls.empty())
            return refuse(*child, "a region without calls", aError);
        // A region is stored only once all its calls were read, but a later refusal leaves the
        // earlier regions in aWorld.
        aWorld.mRegionScripts.emplace_back(static_cast<std::int32_t>(id), std::move(calls));
    }
    return true;
}

const std::vector<LocalCall>* LocalSequences::answer(const LocalWorld& aWorld, const MethodDescription& aMethod,
                                                     const DataType::PropertyTree& aRequest,
                                                     std::vector<std::int64_t>& aPlayed)
{
    // Static, so the pointer to it outlives the call. An empty list tells the caller the region
    // call was handled with nothing to send, unlike null.
    static const std::vector<LocalCall> none;
    if (aMethod.name() != RegionMethod)
        return nullptr;
    const std::int64_t id = argument(aMethod, aRequest, "id");
    const bool entering = argument(aMethod, aRequest, "bEntering") != 0;
    const auto found = std::find_if(aWorld.mRegionScripts.begin(), aWorld.mRegionScripts.end(),
                                    [id](const auto& aEach) { return aEach.first == id; });
    const bool scripted = found != aWorld.mRegionScripts.end();
    const bool again = std::find(aPlayed.begin(), aPlayed.end(), id) != aPlayed.end();
    // Entering region 7 first plays it and puts 7 in aPlayed; leaving and entering again finds it
    // there and plays nothing. Unscripted ids are never added.
    const bool plays = scripted && entering && !again && aPlayed.size() < MaxRegions;
    DRX_LOG_INFO(logger(), "the player " << (entering ? "entered" : "left") << " region " << id
                                         << (!scripted ? " (no script)"
                                             : plays   ? "; its script plays"
                                             : entering ? "; its script played in this visit already"
                                                        : ""));
    if (!plays)
        return &none;
    aPlayed.push_back(id);
    // Points into the world's own list, so it holds only while mRegionScripts is unchanged.
    return &found->second;
}
