/*
 * Sends the player's requests to the server as queued network events and draws path, waypoint and
 * line-of-sight data from the server as actors in the current level. Game-master commands pass
 * through allowGameMaster first and return false when it refuses; looting and training go out
 * without that test. The drawing handlers run once their events are connected, and they convert
 * server positions to engine space. The line-of-sight actor is kept by pointer and reused, so it
 * is reported to the garbage collector; path actors are found again by their tag, and each
 * waypoint event spawns its own actor.
 */
#include "entities/localplayer/PlayerRequests.h"

#include "entities/EntityEventHelpers.h"
#include "entities/localplayer/ARVDebugActors.h"
#include "entities/BWCoordinates.h"
#include "entities/GameEntityBase.h"
#include "entities/PlayerProxyState.h"
#include "entities/localplayer/PlayerRequestsHost.h"

#include "common/DRXPropertyList.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

namespace
{
    // The text is a format for FormatWithId, which passes one 32-bit integer, so each entry must
    // hold exactly one %d.
    struct MovementStyle
    {
        FLinearColor mColor;
        const wchar_t* mText;
    };

    // By movement type; any other type is drawn as UnknownMovement.
    constexpr MovementStyle MovementStyles[] = {
        {{0.0f, 1.0f, 0.0f, 1.0f}, L"Entity: %d is moving to cover"},
        {{1.0f, 0.0f, 0.0f, 1.0f}, L"Entity: %d is making a combat advance"},
        {{1.0f, 1.0f, 0.0f, 1.0f}, L"Entity: %d is patroling"},
        {{0.0f, 1.0f, 1.0f, 1.0f}, L"Entity: %d is following"},
        {{1.0f, 0.0f, 1.0f, 1.0f}, L"Entity: %d is wandering"},
        {{0.0f, 0.0f, 1.0f, 1.0f}, L"Entity: %d is leashing"},
        {{1.0f, 1.0f, 0.5f, 1.0f}, L"Entity: %d is avoiding"},
    };
    constexpr MovementStyle UnknownMovement{{0.5f, 0.5f, 0.5f, 1.0f}, L"Entity: %d is performing unknown movement"};

    // Degrees to engine rotation units (65536 / 360).
    constexpr float DegreesToEngineRotation = 182.04445f;

    // Truncated toward zero; a value beyond the 32-bit range saturates and
    // a NaN gives 0, so that a bad angle from the wire stays defined.
    std::int32_t ToEngineAngle(float aDegrees)
    {
        // The product is computed in double and cut, not rounded: 90 degrees give 16384, 1 degree
        // gives 182 and -1 gives -182.
        const double units = std::trunc(static_cast<double>(aDegrees) * DegreesToEngineRotation);
        // Must come before the range tests: a NaN compares false with both limits and would reach
        // the cast, which is undefined for it.
        if (std::isnan(units))
            return 0;
        // Both limits are exact in double, so whatever passes the two tests fits the cast at the
        // end.
        if (units >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
            return std::numeric_limits<std::int32_t>::max();
        if (units <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(units);
    }

    // The height is added to the server's y, its up axis, before the conversion, so it is given in
    // metres and not in engine units.
    FVector ToEngine(const DRX::Vector3& aServer, float aHeightMetres = 0.0f)
    {
        return ServerToEngineLocation(FVector{aServer.x, aServer.y + aHeightMetres, aServer.z}, 0.0f);
    }

    FString FormatWithId(const wchar_t* aFormat, std::int32_t aId)
    {
        wchar_t text[128];
        // swprintf returns a negative count when the text does not fit the buffer or cannot be
        // formatted; the result is then an empty string.
        const int length = std::swprintf(text, sizeof(text) / sizeof(text[0]), aFormat, aId);
        return length > 0 ? FString(text, static_cast<std::size_t>(length)) : FString();
    }
}

PlayerRequests::PlayerRequests(PlayerProxyState& aProxy, PlayerRequestsHost& aHost) : mProxy(aProxy), mHost(aHost) {}

PlayerRequests::~PlayerRequests() = default;

void PlayerRequests::connectEvents()
{
    ARVEventManager::GetInstance().Connect(this, &PlayerRequests::onLOSResult);
}

void PlayerRequests::disconnectEvents()
{
    ARVEventManager::GetInstance().Disconnect(this, &PlayerRequests::onLOSResult);
}

// The entity id is not used: the handlers are connected without a subject, so they do not depend
// on which entity is bound.
void PlayerRequests::connectEntityEvents(std::int32_t)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &PlayerRequests::onShowCommandWaypoints);
    hub.Connect(this, &PlayerRequests::onShowPath);
    hub.Connect(this, &PlayerRequests::onDisableShowPath);
}

void PlayerRequests::disconnectEntityEvents(std::int32_t)
{
    // Mirrors connectEntityEvents; a handler added there must be removed here too, or the hub
    // would keep a pointer to this object.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &PlayerRequests::onShowCommandWaypoints);
    hub.Disconnect(this, &PlayerRequests::onShowPath);
    hub.Disconnect(this, &PlayerRequests::onDisableShowPath);
}

bool PlayerRequests::isGameMaster() const
{
    const GameEntityBase* entity = mProxy.getEntity();
    if (entity == nullptr)
        return false;
    // The type id is looked up by name on each call. The test against the invalid id matters when
    // the name is unknown: an entity without a valid type would otherwise compare equal and pass
    // as a game master.
    const std::uint16_t gameMaster = mHost.entityTypeIdOfName(GameMasterTypeName);
    return gameMaster != INVALID_ENTITY_TYPE_ID && entity->getEntityTypeId() == gameMaster;
}

// Shared gate of the game-master commands. A refusal is logged under the request's name and shown
// to the player, so callers just return false.
bool PlayerRequests::allowGameMaster(const char* aRequest)
{
    if (isGameMaster())
        return true;
    debugf("Warning", "%s refused: the player is not a game master", aRequest);
    mHost.writeLocalFeedback(L"Only a game master can use this command.");
    return false;
}

// True means that the request was queued, not that the server accepted it; the same holds for the
// other commands that return a bool.
bool PlayerRequests::testLOS(std::int32_t aSourceEntityId, std::int32_t aTargetEntityId)
{
    if (!allowGameMaster("testLOS"))
        return false;
    auto request = std::make_unique<Event_NetOut_TestLOS>();
    request->setProperty("aSourceEntityID", aSourceEntityId);
    request->setProperty("aTargetEntityID", aTargetEntityId);
    QueueEvent(std::move(request));
    return true;
}

bool PlayerRequests::toggleCombatLOS()
{
    if (!allowGameMaster("toggleCombatLOS"))
        return false;
    QueueEvent(std::make_unique<Event_NetOut_ToggleCombatLOS>());
    // The interface is told at once, without waiting for an answer from the server.
    auto update = std::make_unique<Event_UI_ExperienceUpdate>();
    ARVEventManager::GetInstance().Emit(update.get());
    update.release(); // the hub owns it now
    return true;
}

void PlayerRequests::lootItem(std::int32_t aItemIndex)
{
    auto request = std::make_unique<Event_NetOut_LootItem>();
    request->setProperty("aItemIndex", aItemIndex);
    QueueEvent(std::move(request));
}

void PlayerRequests::trainAbility(std::int32_t aAbilityId)
{
    auto request = std::make_unique<Event_NetOut_TrainAbility>();
    // This key has no leading "a", unlike the other requests here. Property names are looked up by
    // their text, so keep the spelling.
    request->setProperty("AbilityID", aAbilityId);
    QueueEvent(std::move(request));
}

bool PlayerRequests::printStats(const std::wstring& aStatName)
{
    if (!allowGameMaster("printStats"))
        return false;
    auto request = std::make_unique<Event_NetOut_PrintStats>();
    request->setProperty("aStat", DRX::narrow(aStatName));
    QueueEvent(std::move(request));
    return true;
}

bool PlayerRequests::dialGate(std::int32_t aGateAddress)
{
    if (!allowGameMaster("dialGate"))
        return false;
    auto request = std::make_unique<Event_NetOut_RKP>();
    // Only the low eight bits are sent: 300 (0x12C) goes out as 44 (0x2C). An address above 127
    // keeps its bit pattern, though it reads as negative where char is signed.
    request->setProperty("aGateAddress", static_cast<char>(static_cast<std::uint8_t>(aGateAddress & 0xFF)));
    QueueEvent(std::move(request));
    return true;
}

bool PlayerRequests::summon(const std::wstring& aNameOrId)
{
    if (!allowGameMaster("summon"))
        return false;
    auto request = std::make_unique<Event_NetOut_Summon>();
    request->setProperty("aNameOrID", DRX::narrow(aNameOrId));
    QueueEvent(std::move(request));
    return true;
}

bool PlayerRequests::gotoLocation(const std::wstring& aWorldName, float aX, float aY, float aZ)
{
    if (!allowGameMaster("gotoLocation"))
        return false;
    auto request = std::make_unique<Event_NetOut_GotoLocation>();
    request->setProperty("aWorldName", DRX::narrow(aWorldName));
    request->setProperty("aX", aX);
    request->setProperty("aY", aY);
    request->setProperty("aZ", aZ);
    QueueEvent(std::move(request));
    return true;
}

bool PlayerRequests::gotoTarget(const std::wstring& aNameOrId)
{
    if (!allowGameMaster("gotoTarget"))
        return false;
    auto request = std::make_unique<Event_NetOut_Goto>();
    request->setProperty("aNameOrID", DRX::narrow(aNameOrId));
    QueueEvent(std::move(request));
    return true;
}

void PlayerRequests::onLOSResult(Event_NetIn_onLOSResult* aEvent, void*)
{
    // Without a bound entity that has a pawn the result is dropped, before an actor is spawned for
    // it.
    const GameEntityBase* entity = mProxy.getEntity();
    if (entity == nullptr || entity->getPawn() == nullptr)
        return;
    // An actor that its level destroyed meanwhile is not drawn on.
    if (mLosActor != nullptr && mLosActor->IsPendingKill())
        mLosActor = nullptr;
    // Spawned on the first result and then reused, so a new result replaces the line drawn before.
    if (mLosActor == nullptr)
    {
        ULevel* level = mHost.getCurrentLevel();
        mLosActor = level != nullptr ? level->SpawnActor<AARVLOSActor>() : nullptr;
        checkMsg(mLosActor != nullptr, "NULL != mLosActor");
        if (mLosActor == nullptr)
            return;
    }

    DRX::Vector3 bwStart;
    DRX::Vector3 bwEnd;
    char clear = 0;
    // All three properties are read before the decision to return, so each missing one is
    // reported. If one is missing, the actor keeps what it showed before.
    const bool hasStart = aEvent->getProperty("aStart", bwStart);
    checkMsg(hasStart, "aEvent->getProperty( \"aStart\", bwStart )");
    const bool hasEnd = aEvent->getProperty("aEnd", bwEnd);
    checkMsg(hasEnd, "aEvent->getProperty( \"aEnd\", bwEnd )");
    const bool hasClear = aEvent->getProperty("aClear", clear);
    checkMsg(hasClear, "aEvent->getProperty( \"aClear\", clear )");
    if (!hasStart || !hasEnd || !hasClear)
        return;
    mLosActor->setLOS(ToEngine(bwStart), ToEngine(bwEnd), clear != 0);
}

// Entity 42 gives "path:42". onShowPath and onDisableShowPath both build the tag here, which is
// how the second finds the actors of the first.
FString PlayerRequests::PathActorTag(std::int32_t aEntityId)
{
    return FormatWithId(L"path:%d", aEntityId);
}

void PlayerRequests::MovementTypeStyle(std::uint8_t aMovementType, FLinearColor& aColor, const wchar_t*& aText)
{
    // The table covers types 0 to 6: type 2 gives the yellow patrol entry, while 7 or 255 falls
    // outside and gives the grey one.
    const MovementStyle& style =
        aMovementType < std::size(MovementStyles) ? MovementStyles[aMovementType] : UnknownMovement;
    aColor = style.mColor;
    aText = style.mText;
}

// Returns the first match or null. Actors awaiting destruction are passed over, so a path that was
// just removed is not drawn on again.
AARVSpecRegion* PlayerRequests::findPathActor(ULevel& aLevel, const FString& aTag) const
{
    const FName tag(aTag);
    for (AActor* actor : aLevel.GetActors())
    {
        // The class test comes first because other kinds of actor may carry the same tag; it also
        // makes the cast below valid.
        if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(AARVSpecRegion::StaticClass()) &&
            actor->Tag == tag)
            return static_cast<AARVSpecRegion*>(actor);
    }
    return nullptr;
}

void PlayerRequests::onShowPath(Event_NetIn_onShowPath* aEvent, void*)
{
    DRX::TypedPropertyList path;
    unsigned char movementType = 0;
    std::int32_t entityId = 0;
    aEvent->getProperty("aPath", path);
    aEvent->getProperty("aMovementType", movementType);
    aEvent->getProperty("aEntityId", entityId);
    const FString tag = PathActorTag(entityId);

    ULevel* level = mHost.getCurrentLevel();
    if (level == nullptr)
        return;
    // An entity's earlier path actor is reused, so a new path replaces the old one instead of
    // being drawn beside it.
    AARVSpecRegion* region = findPathActor(*level, tag);
    if (region == nullptr)
        region = level->SpawnActor<AARVSpecRegion>();
    // Covers a failed spawn as well as an actor without a component, so region is known to be
    // valid after the check.
    UARVSpecDrawComponent* component = region != nullptr ? region->GetDrawComponent() : nullptr;
    if (component == nullptr)
        return;

    region->SetHidden(false);
    component->Radius = 100.0f;
    component->Height = 0.0f;
    // Clears just these two bits, so the path is drawn as an open line and the component's other
    // shape flags stay as they are.
    component->ShapeFlags &= ~(UARVSpecDrawComponent::ShapeClosed | UARVSpecDrawComponent::ShapeFilled);
    // Needed for a newly spawned actor: without the tag neither the next onShowPath nor
    // onDisableShowPath would find it.
    region->Tag = FName(tag);

    FLinearColor color;
    const wchar_t* text = nullptr;
    MovementTypeStyle(movementType, color, text);
    // The feedback line is written before the points are read, so it appears even when the path is
    // empty.
    mHost.writeLocalFeedback(FormatWithId(text, entityId));

    // A reused actor still holds the points of its previous path.
    component->Points.clear();
    for (const auto& element : path)
    {
        DRX::Vector3 point;
        // An element that is not a vector is skipped, and the line joins its neighbours directly.
        if (!element.getProperty(point))
            continue;
        component->DrawColor = color;
        UARVSpecDrawComponent::Point record;
        // Half a metre up, so that the line stands above the ground it follows.
        record.Location = ToEngine(point, 0.5f);
        component->Points.push_back(std::move(record));
    }
    // Runs after the last point is added, because the centre is taken from the points; the drawing
    // is refreshed once the actor is centred.
    region->CenterOnPoints();
    region->UpdateDrawing();
}

void PlayerRequests::onDisableShowPath(Event_NetIn_onDisableShowPath* aEvent, void*)
{
    std::int32_t entityId = 0;
    aEvent->getProperty("aEntityId", entityId);
    ULevel* level = mHost.getCurrentLevel();
    if (level == nullptr)
        return;
    const FName tag(PathActorTag(entityId));
    // Destroying takes the actor out of the level's list: collect first.
    std::vector<AActor*> doomed;
    // Takes every match, not just the first as findPathActor does, so no path actor of this entity
    // is left behind.
    for (AActor* actor : level->GetActors())
    {
        if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(AARVSpecRegion::StaticClass()) &&
            actor->Tag == tag)
            doomed.push_back(actor);
    }
    for (AActor* actor : doomed)
        level->DestroyActor(actor);
}

void PlayerRequests::onShowCommandWaypoints(Event_NetIn_onShowCommandWaypoints* aEvent, void*)
{
    DRX::TypedPropertyList wayPoints;
    float radius = 1.0f;
    std::string pointSetName;
    aEvent->getProperty("wayPoints", wayPoints);
    // An event without a radius gets 1, which becomes 100 engine units below; 2.5 becomes 250.
    aEvent->getProperty("radius", radius, 1.0f);
    aEvent->getProperty("pointSetName", pointSetName);

    ULevel* level = mHost.getCurrentLevel();
    // There is no search for an earlier actor here: each event adds its own, even when the point
    // set name repeats.
    auto* actor = level != nullptr ? level->SpawnActor<AARVSpecWayPoints>() : nullptr;
    UARVSpecDrawComponent* component = actor != nullptr ? actor->GetDrawComponent() : nullptr;
    if (component == nullptr)
        return;
    actor->SetHidden(false);
    component->Radius = 100.0f * radius;
    actor->Tag = FName(DRX::widen(pointSetName));

    component->Points.clear();
    for (const auto& element : wayPoints)
    {
        DRX::TypedPropertyTree wayPoint;
        // Each waypoint is a property tree of its own; an element of another kind is skipped.
        if (!element.getProperty(wayPoint))
            continue;
        float x = 0.0f, y = 0.0f, z = 0.0f, pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
        // A missing coordinate or angle counts as 0, so an incomplete waypoint is still drawn.
        wayPoint.getProperty("locationX", x, 0.0f);
        wayPoint.getProperty("locationY", y, 0.0f);
        wayPoint.getProperty("locationZ", z, 0.0f);
        wayPoint.getProperty("pitch", pitch, 0.0f);
        wayPoint.getProperty("yaw", yaw, 0.0f);
        wayPoint.getProperty("roll", roll, 0.0f);
        UARVSpecDrawComponent::Point record;
        // Placed at the height the server gave, without the half metre that onShowPath adds.
        record.Location = ToEngine(DRX::Vector3{x, y, z});
        // The angles arrive in degrees and are stored in engine units, so a yaw of 90 becomes
        // 16384.
        record.Yaw = ToEngineAngle(yaw);
        record.Roll = ToEngineAngle(roll);
        record.Pitch = ToEngineAngle(pitch);
        component->Points.push_back(std::move(record));
    }
    actor->CenterOnPoints();
    actor->UpdateDrawing();
}

void PlayerRequests::destroyLosActor()
{
    // The member is cleared before the actor is destroyed, so it never points at a destroyed actor
    // and a second call does nothing.
    AARVLOSActor* actor = std::exchange(mLosActor, nullptr);
    if (actor == nullptr || actor->IsPendingKill())
        return;
    // An actor that is in no level is only forgotten, not destroyed.
    if (ULevel* level = actor->GetLevel())
        level->DestroyActor(actor, false, true);
}

void PlayerRequests::serializeReferences(FArchive& aArchive)
{
    // Lets an archive that walks object references see this pointer, and change it if it needs to.
    aArchive << mLosActor;
}

void PlayerRequests::addReferencedObjects(std::vector<UObject*>& aObjects)
{
    // Keeps the actor alive through garbage collection while it is held here. Objects in the
    // permanent pool are not collected, so they need no entry.
    if (mLosActor != nullptr && !UObject::IsInPermanentObjectPool(mLosActor))
        UObject::AddReferencedObject(aObjects, mLosActor);
}
