/*
 * Tracks which server-sent regions the local player stands in and queues a message for each one
 * entered or left. Network events add regions or clear them all; each frame start asks the host
 * for the player's position and passes it to update. That tests every region and compares the ids
 * with those of the previous update, so staying inside sends nothing.
 */
#include "world/RegionManager.h"

#include "common/DRXPropertyList.h"
#include "entities/BWCoordinates.h"
#include "entities/EntityEventHelpers.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityManager.h"
#include "entities/LocalPlayerLink.h"
#include "events/ARVEventManager.h"
#include "events/SystemEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnPawn.h"

#include <algorithm>

namespace
{
    bool Holds(const std::vector<std::int32_t>& aIds, std::int32_t aId)
    {
        return std::find(aIds.begin(), aIds.end(), aId) != aIds.end();
    }

    class ProgramRegionHost final : public RegionManagerHost
    {
    public:
        std::optional<DRX::Vector3> localPlayerPosition() override
        {
            const GameEntityManager* manager = GameEntityManager::Instance();
            const LocalPlayerLink* player = manager != nullptr ? manager->getLocalPlayer() : nullptr;
            const GameEntityBase* entity = player != nullptr ? player->getEntity() : nullptr;
            const AActor* actor = entity != nullptr ? entity->getPawn() : nullptr;
            // Any missing link, from the manager to the pawn, gives no position; onFrameStart then
            // skips the update, so losing the pawn does not count as leaving a region.
            if (actor == nullptr)
                return std::nullopt;
            const FVector position = UnrealToBWPosition(actor->Location, actor);
            return DRX::Vector3{position.X, position.Y, position.Z};
        }

        // The ring gates' crossing check belongs to the ring-travel feature,
        // which is not built yet: until it is, entering a gate region only
        // sends the region message.
        void checkGateCrossing() override {}
    };
}

RegionManagerHost& RegionManagerHost::Program()
{
    static ProgramRegionHost host;
    return host;
}

// Grows the bounding box that contains tests first. The height must be set before the first point:
// with height 5, points at y 10 and 12 give a box from 10 to 17.
void ClientHintedRegion::addPoint(const DRX::Vector3& aPoint)
{
    if (points.empty())
    {
        minX = maxX = aPoint.x;
        minY = aPoint.y;
        maxY = aPoint.y + height;
        minZ = maxZ = aPoint.z;
    }
    else
    {
        minX = std::min(minX, aPoint.x);
        minY = std::min(minY, aPoint.y);
        minZ = std::min(minZ, aPoint.z);
        maxX = std::max(maxX, aPoint.x);
        maxY = std::max(maxY, aPoint.y + height);
        maxZ = std::max(maxZ, aPoint.z);
    }
    points.push_back(aPoint);
}

// A single point is a circle's centre, so its box grows by the radius: x 10 with radius 3 gives 7
// to 13. Call it once, after the last point, as each call widens the box again.
void ClientHintedRegion::finish()
{
    if (points.size() != 1)
        return;
    minX -= radius;
    minZ -= radius;
    maxX += radius;
    maxZ += radius;
}

bool ClientHintedRegion::contains(const DRX::Vector3& aPosition) const
{
    const DRX::Vector3& p = aPosition;
    if (p.x < minX || p.y < minY - DepthBelow || p.z < minZ || p.x > maxX || p.y > maxY || p.z > maxZ)
        return false;
    if (points.size() == 1)
    {
        const float dz = p.z - points[0].z;
        const float dx = p.x - points[0].x;
        // Compares squares, which needs no root; a position exactly on the circle is inside.
        return dz * dz + dx * dx <= radius * radius;
    }
    // Also keeps points.size() - 1 below from wrapping around.
    if (points.empty())
        return false;
    // Even-odd crossings in x/z; an edge holds its lower z end, not its upper.
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    {
        const DRX::Vector3& pi = points[i];
        const DRX::Vector3& pj = points[j];
        const bool spans = (pi.z <= p.z && p.z < pj.z) || (pj.z <= p.z && p.z < pi.z);
        // An edge with equal z ends never spans, so the division cannot be by zero. In a square
        // from 0 to 10, the position (4, 5) lies left of the edge at x 10 only: one crossing, so
        // inside.
        if (spans && p.x < pi.x + (p.z - pi.z) * (pj.x - pi.x) / (pj.z - pi.z))
            inside = !inside;
    }
    return inside;
}

RegionManager::RegionManager(RegionManagerHost& aHost) : mHost(aHost)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &RegionManager::onFrameStart);
    hub.Connect(this, &RegionManager::onAddClientHintedGenericRegion);
    hub.Connect(this, &RegionManager::onClearClientHintedGenericRegions);
}

RegionManager::~RegionManager()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &RegionManager::onClearClientHintedGenericRegions);
    hub.Disconnect(this, &RegionManager::onAddClientHintedGenericRegion);
    hub.Disconnect(this, &RegionManager::onFrameStart);
    clear();
}

// Forgets the inside ids without queueing leave messages, so a region sent again around a standing
// player is reported as entered anew.
void RegionManager::clear()
{
    mRegions.clear();
    mInsideIds.clear();
}

void RegionManager::onClearClientHintedGenericRegions(Event_NetIn_ClearClientHintedGenericRegions*, void*)
{
    clear();
}

void RegionManager::onAddClientHintedGenericRegion(Event_NetIn_AddClientHintedGenericRegion* aEvent, void*)
{
    auto region = std::make_unique<ClientHintedRegion>();
    // A missing property keeps 0.
    aEvent->getProperty("regionId", region->regionId);
    aEvent->getProperty("height", region->height);
    aEvent->getProperty("radius", region->radius);
    aEvent->getProperty("flags", region->flags);
    // Read after height and radius, because addPoint uses the one and finish the other. An element
    // that is not a vector is skipped.
    DRX::TypedPropertyList points;
    if (aEvent->getProperty("points", points))
    {
        for (const auto& element : points)
        {
            DRX::Vector3 point;
            if (element.getProperty(point))
                region->addPoint(point);
        }
    }
    region->finish();
    mRegions.push_back(std::move(region));
}

void RegionManager::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    if (const std::optional<DRX::Vector3> position = mHost.localPlayerPosition())
        update(*position);
}

void RegionManager::update(const DRX::Vector3& aPosition)
{
    std::vector<std::int32_t> inside;
    for (const auto& region : mRegions)
    {
        if (region->contains(aPosition))
            inside.push_back(region->regionId);
    }
    const auto queue = [&aPosition](std::int32_t aId, unsigned char aEntering) {
        auto event = std::make_unique<Event_NetOut_TriggerClientHintedGenericRegion>();
        event->setProperty("id", aId);
        event->setProperty("bEntering", aEntering);
        event->setProperty("position", aPosition);
        QueueEvent(std::move(event));
    };
    // Leaves are queued before enters. Going from {3, 5} to {5, 8} queues a leave for 3, then an
    // enter for 8, and nothing for 5.
    for (const std::int32_t id : mInsideIds)
    {
        if (!Holds(inside, id))
            queue(id, 0);
    }
    for (const std::int32_t id : inside)
    {
        if (Holds(mInsideIds, id))
            continue;
        queue(id, 1);
        for (const auto& region : mRegions)
        {
            if ((region->flags & ClientHintedRegion::GateFlag) != 0 && region->regionId == id)
                mHost.checkGateCrossing();
        }
    }
    // Replaced only after both loops, which need the previous ids to tell what changed.
    mInsideIds = std::move(inside);
}
