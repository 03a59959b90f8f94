// The client-hinted regions: simple shapes the server hands the client so
// that the client tells it when the local player enters or leaves one.
//
// The RegionManager is one of the local player's feature objects
// (PlayerFeatureSet makes it through the factory start-up installs). It
// keeps the server's region records in arrival order (two records with one
// id stay two) and, once per frame (Event_Sys_FrameStart), tests the player's
// server-space position against each; for every id that the player left it
// queues Event_NetOut_TriggerClientHintedGenericRegion with bEntering 0, for
// every id it entered one with bEntering 1, and on entering a gate region
// (flags bit 1) it runs the ring gates' crossing check. The frame pass is
// also the player's periodic region check: when entering ran no crossing
// check, the pass runs it once, so that an open ring is crossed wherever the
// server put it (the check itself decides by the ring's distance). The server's clear
// message drops every record and the inside list without leave messages.
//
// The player's position and the crossing check come through a host; the
// program's host reads the entity manager's local player. Game thread only.
#pragma once

#include "common/DRXPropertyTreeTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Event_NetIn_AddClientHintedGenericRegion;
class Event_NetIn_ClearClientHintedGenericRegions;
struct Event_Sys_FrameStart;

// Server space: metres, y up.
struct ClientHintedRegion
{
    std::int32_t regionId = 0;
    float height = 0.0f;
    float radius = 0.0f;
    // Bit 1 (value 2): the region triggers the ring gates' crossing check.
    std::int32_t flags = 0;
    std::vector<DRX::Vector3> points;
    float minX = 0.0f, minY = 0.0f, minZ = 0.0f;
    float maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;

    static constexpr std::int32_t GateFlag = 2;
    // How far below its lowest point a region reaches, metres.
    static constexpr float DepthBelow = 100.0f;

    // Appends a point and grows the box (y up to the point plus height).
    void addPoint(const DRX::Vector3& aPoint);
    // A one-point region is a circle: its box widens by the radius.
    void finish();
    // Inclusive box (reaching DepthBelow under the lowest point), then the
    // circle of one point or the even-odd test of the outline in x/z.
    bool contains(const DRX::Vector3& aPosition) const;
};

class RegionManagerHost
{
public:
    virtual ~RegionManagerHost() = default;
    // The local player's position in server space; none while the player
    // has no entity or no actor.
    virtual std::optional<DRX::Vector3> localPlayerPosition() = 0;
    // The ring gates' crossing check (GateTravel::checkCrossing): run on
    // entering a gate region and, once a frame, by the frame pass.
    virtual void checkGateCrossing() = 0;

    // What the program's host runs as the crossing check (the ring-travel
    // feature installs it at start-up; nothing until then).
    using CrossingCheck = void (*)();
    static void setGateCrossingCheck(CrossingCheck aCheck);

    // The program's host.
    static RegionManagerHost& Program();
};

class RegionManager
{
public:
    explicit RegionManager(RegionManagerHost& aHost = RegionManagerHost::Program());
    ~RegionManager();
    RegionManager(const RegionManager&) = delete;
    RegionManager& operator=(const RegionManager&) = delete;

    // Drops every record and the inside list; sends no leave message.
    void clear();

    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    void onAddClientHintedGenericRegion(Event_NetIn_AddClientHintedGenericRegion* aEvent, void* aSubject);
    void onClearClientHintedGenericRegions(Event_NetIn_ClearClientHintedGenericRegions* aEvent, void* aSubject);

    // The containment pass for a position (what the frame pass runs); true
    // when entering a gate region ran the crossing check.
    bool update(const DRX::Vector3& aPosition);

    const std::vector<std::unique_ptr<ClientHintedRegion>>& getRegions() const { return mRegions; }
    const std::vector<std::int32_t>& getInsideIds() const { return mInsideIds; }

private:
    RegionManagerHost& mHost;
    std::vector<std::unique_ptr<ClientHintedRegion>> mRegions;
    std::vector<std::int32_t> mInsideIds;
};
