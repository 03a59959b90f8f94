#include "tools/localserver/LocalRings.h"

#include "common/DRXLog.h"
#include "net/EntityDescription.h"
#include "tools/localserver/LocalCombat.h"
#include "tools/localserver/LocalIdList.h"
#include "tools/localserver/LocalSequences.h"

#include <algorithm>
#include <cmath>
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

    // "x y z"; false unless three numbers.
    bool ReadVector(const std::string& aText, DRX::Vector3& aOut)
    {
        std::istringstream words(aText);
        std::string rest;
        return static_cast<bool>(words >> aOut.x >> aOut.y >> aOut.z) && !(words >> rest);
    }

    // The region around a ring within which the client's crossing check
    // takes the player across (5 m, the check's distance), gate-flagged.
    constexpr float RingRegionRadius = 5.0f;
    constexpr float RingRegionHeight = 5.0f;
    constexpr std::int32_t GateRegionFlag = 2;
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
            if (!LocalReadIdList(*child, mKeypads, MaxEntries, "being id", aError))
                return false;
        }
        else if (name == "Gate")
        {
            std::int32_t id = 0;
            Gate gate;
            if (!readId(*child, "Id", id, aError) || !readText(*child, "Area", gate.area, aError) ||
                !readText(*child, "Map", gate.map, aError) || !readId(*child, "WorldId", gate.worldId, aError))
                return false;
            if (!ReadVector(child->readString("Location", "0 0 0"), gate.location))
                return refuse(*child, "Location is not three numbers", aError);
            if (!ReadVector(child->readString("Ring", "0 0 0"), gate.ring))
                return refuse(*child, "Ring is not three numbers", aError);
            if (child->openSection("Region") && !readId(*child, "Region", gate.region, aError))
                return false;
            mGates[id] = gate;
        }
        else if (name == "Passage")
        {
            if (!readId(*child, "Effect", mPassageEffect, aError))
                return false;
            if (const DataSectionPtr seconds = child->openSection("Seconds"))
                mPassageSeconds = seconds->asFloat(0.0f);
            if (!(mPassageSeconds > 0.0f && mPassageSeconds <= 3600.0f))
                return refuse(*child, "Seconds: expected seconds above 0, up to 3600", aError);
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
    sendRegions(aState, aPlayer, aSend);
}

void LocalRings::restart(State& aState, std::int32_t aPlayer, const Send& aSend) const
{
    if (!aState.started || empty())
        return;
    aState.regionsSent.clear();
    sendAddresses(aState, aPlayer, aSend);
    sendRegions(aState, aPlayer, aSend);
}

void LocalRings::sendRegions(State& aState, std::int32_t aPlayer, const Send& aSend) const
{
    for (const std::int32_t ring : aState.world)
    {
        const auto gate = mGates.find(ring);
        if (gate == mGates.end() || gate->second.region == 0 || Holds(aState.regionsSent, ring))
            continue;
        DataType::PropertyList points;
        points.addProperty(gate->second.ring);
        DataType::PropertyTree region;
        region.setProperty("regionId", gate->second.region);
        region.setProperty("height", RingRegionHeight);
        region.setProperty("radius", RingRegionRadius);
        region.setProperty("flags", GateRegionFlag);
        region.setProperty("points", points);
        aSend(aPlayer, "addClientHintedGenericRegion", region);
        aState.regionsSent.push_back(ring);
    }
}

void LocalRings::dial(State& aState, std::int32_t aPlayer, std::int32_t aTarget, std::int32_t aSource,
                      double aServerTime, const Send& aSend) const
{
    // A passage crossed or run out holds no ring: its effect, still on the
    // player, only keeps the far ring open until it ends.
    if (aState.passage && (aState.passage->crossed || aState.passage->endsAt <= aServerTime))
    {
        // A dial from the far ring while that effect lasts ends it first:
        // running out later it would close the ring the new passage opened.
        if (aTarget != -1 && aState.passage->crossed && aState.passage->endsAt > aServerTime &&
            aState.passage->target == aSource)
            endPassage(aState, aPlayer, aServerTime, aSend);
        else
            aState.passage.reset();
    }
    if (aTarget == -1)
    {
        // The client closed the ring at hand.
        if (aState.passage && aState.passage->source == aSource)
            endPassage(aState, aPlayer, aServerTime, aSend);
        return;
    }
    const auto gate = mGates.find(aTarget);
    if (!Holds(aState.world, aSource))
    {
        DRX_LOG_INFO(logger(), "dial from address " << aSource << ", which is no ring of the player's world; no answer");
        return;
    }
    if (gate == mGates.end() || !(Holds(mKnown, aTarget) || Holds(mHidden, aTarget)))
    {
        DRX_LOG_INFO(logger(), "dial of address " << aTarget << ", which leads nowhere; no answer");
        return;
    }
    if (aState.passage)
    {
        DRX_LOG_INFO(logger(), "dial of address " << aTarget << " while a passage is open; no answer");
        return;
    }
    const Passage passage{aSource, aTarget, aState.nextInstance++, aServerTime + mPassageSeconds, false};
    aState.passage = passage;
    DRX_LOG_INFO(logger(), "dial of address " << aTarget << ": the ring " << aSource << " opens for "
                                               << mPassageSeconds << " seconds");
    LocalCombat::SendTimer(aSend, aPlayer, LocalCombat::EffectTimer, mPassageEffect, passage.instance, aServerTime,
                           mPassageSeconds);
    DataType::PropertyList names;
    names.addProperty(std::string("SourceAddressId"));
    names.addProperty(std::string("TargetAddressId"));
    DataType::PropertyList values;
    values.addProperty(std::to_string(aSource));
    values.addProperty(std::to_string(aTarget));
    DataType::PropertyTree data;
    data.setProperty("InstanceId", passage.instance);
    data.setProperty("UserDataNames", names);
    data.setProperty("UserDataValues", values);
    aSend(aPlayer, "onEffectUserData", data);
}

void LocalRings::endPassage(State& aState, std::int32_t aPlayer, double aServerTime, const Send& aSend) const
{
    DRX_LOG_INFO(logger(), "the passage from " << aState.passage->source << " closes");
    LocalCombat::SendTimer(aSend, aPlayer, LocalCombat::EffectTimer, mPassageEffect, aState.passage->instance,
                           aServerTime, 0.0f);
    aState.passage.reset();
}

void LocalRings::enterRegion(State& aState, std::int32_t aPlayer, std::int32_t aRegion, double aServerTime,
                             const Send& aSend) const
{
    const bool open = aState.passage && !aState.passage->crossed && aState.passage->endsAt > aServerTime;
    const auto source = open ? mGates.find(aState.passage->source) : mGates.end();
    if (source == mGates.end() || source->second.region != aRegion)
    {
        DRX_LOG_INFO(logger(), "the player entered ring region " << aRegion << ", where no passage is open");
        aSend(aPlayer, "arcwayTriggerFailed", {});
        return;
    }
    const std::int32_t target = aState.passage->target;
    const Gate& gate = mGates.at(target);
    DRX_LOG_INFO(logger(), "the player crossed ring " << aState.passage->source << ": travel to " << gate.map);
    aState.passage->crossed = true;
    // The player comes out facing away from the arrival ring; the client
    // takes this facing for the map order that follows.
    const float awayX = gate.location.x - gate.ring.x;
    const float awayZ = gate.location.z - gate.ring.z;
    if (awayX != 0.0f || awayZ != 0.0f)
    {
        DataType::PropertyTree facing;
        // The engine's yaw turns from server z towards server x.
        facing.setProperty("yaw", std::atan2(awayX, awayZ));
        aSend(aPlayer, "arcwayRotationOverride", facing);
    }
    DataType::PropertyTree load;
    load.setProperty("areaName", gate.area);
    load.setProperty("mapPath", gate.map);
    load.setProperty("WorldID", gate.worldId);
    load.setProperty("Location", gate.location);
    load.setProperty("Direction", DRX::Vector3{0.0f, 0.0f, 0.0f});
    aSend(aPlayer, "onClientMapLoad", load);
    aState.world = {target};
    sendAddresses(aState, aPlayer, aSend);
    sendRegions(aState, aPlayer, aSend);
    DataType::PropertyTree passage;
    passage.setProperty("addressId", target);
    aSend(aPlayer, "onArcwayPassage", passage);
}

bool LocalRings::answer(State& aState, std::int32_t aPlayer, const MethodDescription& aMethod,
                        const DataType::PropertyTree& aRequest, double aServerTime, const Send& aSend) const
{
    const std::string& name = aMethod.name();
    if (name == "interact")
    {
        std::int32_t target = 0;
        aRequest.getProperty("OverrideTarget", target);
        if (target != 0 && std::find(mKeypads.begin(), mKeypads.end(), target) != mKeypads.end())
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
        std::int32_t source = 0;
        aRequest.getProperty("TargetAddressId", target);
        aRequest.getProperty("SourceAddressId", source);
        dial(aState, aPlayer, target, source, aServerTime, aSend);
        return true;
    }
    if (name == LocalSequences::RegionMethod)
    {
        // Only the regions of the rings of the player's world are ours.
        std::int32_t region = 0;
        std::uint8_t entering = 0;
        aRequest.getProperty("id", region);
        aRequest.getProperty("bEntering", entering);
        const bool ring = region != 0 && std::any_of(aState.world.begin(), aState.world.end(), [&](std::int32_t aRing) {
            const auto gate = mGates.find(aRing);
            return gate != mGates.end() && gate->second.region == region;
        });
        if (!ring)
            return false;
        if (entering != 0)
            enterRegion(aState, aPlayer, region, aServerTime, aSend);
        return true;
    }
    if (name == "startMinigame")
    {
        if (!aState.considering)
            return true;
        aState.considering = false;
        aState.playing = true;
        DataType::PropertyTree start;
        start.setProperty("URL", "arv://localhost/127.0.0.1/0/" + mMinigameName + "/" + std::to_string(aPlayer) + "/local");
        aSend(aPlayer, "onStartMinigame", start);
        return true;
    }
    if (name == "endCurrentMinigame")
    {
        if (aState.playing)
            aSend(aPlayer, "onEndMinigame", {});
        aState.playing = false;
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
