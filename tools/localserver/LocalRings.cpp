#include "tools/localserver/LocalRings.h"

#include "common/DRXLog.h"
#include "platform/server/EntityDescription.h"
#include "tools/localserver/LocalIdList.h"

#include <algorithm>
#include <sstream>

namespace
{
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr rings = log4cxx::Logger::getLogger("drx.localserver");
        return rings;
    }

    bool refuse(const DataSection& aSection, const std::string& aReason, std::string& aError)
    {
        aError = aSection.where() + ": " + aReason;
        return false;
    }

    bool readIds(const DataSection& aSection, std::vector<std::int32_t>& aOut, std::string& aError)
    {
        return LocalReadIdList(aSection, aOut, LocalRings::MaxEntries, "address id", aError);
    }

    bool readId(const DataSection& aSection, const char* aName, std::int32_t& aOut, std::string& aError)
    {
        const DataSectionPtr child = aSection.openSection(aName);
        if (!child)
            return refuse(aSection, std::string("no ") + aName, aError);
        aOut = child->asInt(0);
        if (aOut <= 0)
            return refuse(*child, "expected a whole number above 0", aError);
        return true;
    }

    bool readText(const DataSection& aSection, const char* aName, std::string& aOut, std::string& aError)
    {
        aOut = aSection.readString(aName);
        if (aOut.empty())
            return refuse(aSection, std::string("no ") + aName, aError);
        return true;
    }

    DataType::PropertyList IdList(const std::vector<std::int32_t>& aIds)
    {
        DataType::PropertyList list;
        for (const std::int32_t id : aIds)
            list.addProperty(id);
        return list;
    }

    bool Holds(const std::vector<std::int32_t>& aIds, std::int32_t aId)
    {
        return std::find(aIds.begin(), aIds.end(), aId) != aIds.end();
    }
}

bool LocalRings::load(const DataSection& aSection, std::string& aError)
{
    for (const DataSectionPtr& child : aSection)
    {
        const std::string& name = child->sectionName();
        if (mGates.size() + mHelpers.size() >= MaxEntries)
            return refuse(*child, "more than " + std::to_string(MaxEntries) + " entries", aError);
        if (name == "World" || name == "Known" || name == "Hidden")
        {
            if (!readIds(*child, name == "World" ? mWorld : name == "Known" ? mKnown : mHidden, aError))
                return false;
        }
        else if (name == "Keypad")
        {
            mKeypadBeing = child->asInt(0);
            if (mKeypadBeing <= 0)
                return refuse(*child, "expected a being id", aError);
        }
        else if (name == "Gate")
        {
            std::int32_t id = 0;
            Gate gate;
            if (!readId(*child, "Id", id, aError) || !readText(*child, "Area", gate.area, aError) ||
                !readText(*child, "Map", gate.map, aError) || !readId(*child, "WorldId", gate.worldId, aError))
                return false;
            gate.location = child->readString("Location", gate.location);
            mGates[id] = gate;
        }
        else if (name == "Minigame")
        {
            if (!readId(*child, "Being", mMinigameBeing, aError) || !readText(*child, "Name", mMinigameName, aError))
                return false;
        }
        else if (name == "Helper")
        {
            std::int32_t id = 0;
            std::string helper;
            if (!readId(*child, "Id", id, aError) || !readText(*child, "Name", helper, aError))
                return false;
            mHelpers.emplace_back(id, helper);
        }
        else
            return refuse(*child, "unknown element " + name, aError);
    }
    return true;
}

void LocalRings::sendAddresses(const State& aState, std::int32_t aPlayer, const Send& aSend) const
{
    DataType::PropertyTree setup;
    setup.setProperty("worldArcwayList", IdList(aState.world));
    setup.setProperty("knownArcwayList", IdList(mKnown));
    setup.setProperty("hiddenArcwayList", IdList(mHidden));
    aSend(aPlayer, "setupArcwayInfo", setup);
}

void LocalRings::start(State& aState, std::int32_t aPlayer, const Send& aSend) const
{
    aState.started = true;
    aState.world = mWorld;
    if (empty())
        return;
    sendAddresses(aState, aPlayer, aSend);
}

bool LocalRings::answer(State& aState, std::int32_t aPlayer, const MethodDescription& aMethod,
                        const DataType::PropertyTree& aRequest, double aServerTime, const Send& aSend) const
{
    const std::string& name = aMethod.name();
    if (name == "interact")
    {
        std::int32_t target = 0;
        aRequest.getProperty("OverrideTarget", target);
        if (target != 0 && target == mKeypadBeing)
        {
            aSend(aPlayer, "onDisplayRKP", {});
            return true;
        }
        if (target == 0 || target != mMinigameBeing)
            return false;
        DataType::PropertyTree dialog;
        dialog.setProperty("Name", mMinigameName);
        dialog.setProperty("Difficulty", std::string("Easy"));
        dialog.setProperty("Verb", std::string("Attune"));
        dialog.setProperty("TCLevel", std::int32_t(1));
        dialog.setProperty("ArchetypeBitfield", std::int32_t(0xFF));
        dialog.setProperty("CanPlay", static_cast<std::uint8_t>(1));
        dialog.setProperty("CanCall", static_cast<std::uint8_t>(1));
        dialog.setProperty("CanSpectate", static_cast<std::uint8_t>(0));
        aSend(aPlayer, "onStartMinigameDialog", dialog);
        for (const auto& [id, helper] : mHelpers)
        {
            DataType::PropertyTree entry;
            entry.setProperty("PlayerId", id);
            entry.setProperty("Name", helper);
            entry.setProperty("Note", std::string("Glad to help"));
            entry.setProperty("Level", static_cast<std::uint8_t>(5));
            entry.setProperty("Archetype", static_cast<std::uint8_t>(1));
            entry.setProperty("Friend", static_cast<std::uint8_t>(0));
            aSend(aPlayer, "addOrUpdateMinigameHelper", entry);
        }
        aState.considering = true;
        return true;
    }
    if (name == "onDialGate")
    {
        std::int32_t target = 0;
        aRequest.getProperty("TargetAddressId", target);
        const auto gate = mGates.find(target);
        if (gate == mGates.end() || !(Holds(mKnown, target) || Holds(mHidden, target)))
        {
            DRX_LOG_INFO(logger(), "dial of address " << target << ", which leads nowhere; no answer");
            return true;
        }
        DRX_LOG_INFO(logger(), "dial of address " << target << ": travel to " << gate->second.map);
        DataType::PropertyTree load;
        load.setProperty("areaName", gate->second.area);
        load.setProperty("mapPath", gate->second.map);
        load.setProperty("WorldID", gate->second.worldId);
        std::istringstream words(gate->second.location);
        float x = 0.0f, y = 0.0f, z = 0.0f;
        words >> x >> y >> z;
        load.setProperty("Location", DRX::Vector3{x, y, z});
        load.setProperty("Direction", DRX::Vector3{0.0f, 0.0f, 0.0f});
        aSend(aPlayer, "onClientMapLoad", load);
        aState.world = {target};
        sendAddresses(aState, aPlayer, aSend);
        return true;
    }
    if (name == "startMinigame")
    {
        if (!aState.considering)
            return true;
        aState.considering = false;
        DataType::PropertyTree start;
        start.setProperty("URL", "arv://localhost/127.0.0.1/0/" + mMinigameName + "/" + std::to_string(aPlayer) + "/local");
        aSend(aPlayer, "onStartMinigame", start);
        return true;
    }
    if (name == "minigameCallRequest")
    {
        std::int32_t helper = 0;
        aRequest.getProperty("RemotePlayerId", helper);
        const bool listed = std::any_of(mHelpers.begin(), mHelpers.end(),
                                        [helper](const auto& aEntry) { return aEntry.first == helper; });
        DataType::PropertyTree result;
        result.setProperty("ResultCode", std::int32_t(listed ? 0 : 5));
        result.setProperty("StartTime", static_cast<float>(aServerTime + 5.0));
        aSend(aPlayer, "minigameCallResult", result);
        return true;
    }
    return false;
}
