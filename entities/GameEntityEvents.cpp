// The server events of a game entity. Each handler reads every property it
// needs first: a missing one records its check (the reading expression) and
// drops the whole event, so nothing of it is half applied.
#include "entities/GameEntity.h"

#include "common/DRXString.h"
#include "entities/BWCoordinates.h"
#include "entities/EntityEventHelpers.h"
#include "entities/GameEntityServices.h"
#include "events/EntityEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnPawn.h"

#include <cmath>
#include <string>

// Stores one property of the entity and announces it. Later values for the same type overwrite the
// earlier one.
void GameEntity::onEntityProperty(Event_NetIn_EntityProperty* aEvent, GameEntitySubject)
{
    std::int32_t propType = 0;
    std::int32_t propValue = 0;
    // Both reads run before either result is tested, so an event lacking both properties records
    // two checks.
    const bool hasType = aEvent->getProperty("type", propType);
    checkMsg(hasType, "aEvent->getProperty( \"type\", propType )");
    const bool hasValue = aEvent->getProperty("value", propValue);
    checkMsg(hasValue, "aEvent->getProperty( \"value\", propValue )");
    if (!hasType || !hasValue)
        return;

    // Stored before the events go out: they are delivered immediately, and a listener that looks
    // the property up must find the new value.
    mProperties[propType] = propValue;
    // Sent for each property update whatever its type; it carries only the entity id, so listeners
    // have to look up what changed.
    Event_Player_PvpUpdate pvp;
    pvp.mEntityId = mEntityId;
    ARVEventManager::GetInstance().EmitImmediate(&pvp);
    Event_Entity_PropertyUpdate update;
    update.mEntityId = mEntityId;
    update.mType = propType;
    update.mValue = propValue;
    EmitImmediateForEntity(update, mEntityId);
}

// Hands the whole 64-bit word to setFlags; mFlags is not written here directly.
void GameEntity::onEntityFlags(Event_NetIn_EntityFlags* aEvent, GameEntitySubject)
{
    std::uint64_t flags = 0;
    const bool found = aEvent->getProperty("aFlags", flags);
    checkMsg(found, "aEvent->getProperty( \"aFlags\", flags )");
    if (found)
        setFlags(flags);
}

void GameEntity::onStaticMeshNameUpdate(Event_NetIn_onStaticMeshNameUpdate* aEvent, GameEntitySubject)
{
    std::string staticMeshName;
    std::string staticBodySetName;
    const bool hasMesh = aEvent->getProperty("StaticMeshName", staticMeshName);
    checkMsg(hasMesh, "aEvent->getProperty( \"StaticMeshName\", staticMeshName )");
    const bool hasBodySet = aEvent->getProperty("BodySetName", staticBodySetName);
    checkMsg(hasBodySet, "aEvent->getProperty( \"BodySetName\", staticBodySetName )");
    if (!hasMesh || !hasBodySet)
        return;

    // Lives until the handler returns, so both names change within one transaction. Declaring it
    // after the checks means a dropped event opens none.
    const AppearanceTransaction transaction(*this);
    setStaticMeshName(DRX::widen(staticMeshName));
    setBodySetName(DRX::widen(staticBodySetName));
}

// Applies a server movement update. The nine floats are converted from server to engine
// coordinates and passed to move; time, space, vehicle and physics are not in the event, so the
// entity's last known values stand in for them.
void GameEntity::onEntityMove(Event_NetIn_onEntityMove* aEvent, GameEntitySubject)
{
    float locationX = 0.0f, locationY = 0.0f, locationZ = 0.0f;
    float velocityX = 0.0f, velocityY = 0.0f, velocityZ = 0.0f;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    bool complete = true;
    // Read in the order of the call's arguments, which the decoder lays the
    // event out in: each name is found at its position without hashing.
    std::size_t position = 0;
    // The position advances even when a property is missing, so the following names are still
    // looked up at their own places: locationX at 0, velocityX at 3, yaw at 6, roll at 8.
    // Reordering the calls below would break that match. The flag only ever goes from true to
    // false, so one missing float is enough to drop the event after all nine were tried.
    const auto read = [&](const char* aName, float& aValue, const char* aCheckText) {
        const bool found = aEvent->getPropertyAt(position++, aName, aValue);
        checkMsg(found, aCheckText);
        complete = complete && found;
    };
    read("locationX", locationX, "aEvent->getProperty( \"locationX\", locationX)");
    read("locationY", locationY, "aEvent->getProperty( \"locationY\", locationY)");
    read("locationZ", locationZ, "aEvent->getProperty( \"locationZ\", locationZ)");
    read("velocityX", velocityX, "aEvent->getProperty( \"velocityX\", velocityX)");
    read("velocityY", velocityY, "aEvent->getProperty( \"velocityY\", velocityY)");
    read("velocityZ", velocityZ, "aEvent->getProperty( \"velocityZ\", velocityZ)");
    read("yaw", yaw, "aEvent->getProperty( \"yaw\", yaw)");
    read("pitch", pitch, "aEvent->getProperty( \"pitch\", pitch)");
    read("roll", roll, "aEvent->getProperty( \"roll\", roll)");
    if (!complete)
        return;

    // Only the location takes the pawn's height offset; velocity is a difference between places,
    // so an offset has no part in it.
    const FVector location =
        ServerToEngineLocation(FVector(locationX, locationY, locationZ), PawnHeightOffset(mPawn));
    const FVector velocity = ServerToEngineVelocity(FVector(velocityX, velocityY, velocityZ));
    const FRotator rotation = ServerToEngineRotation(yaw, pitch, roll);
    move(mLastMoveTime, location, velocity, rotation, mSpaceId, mVehicleId, mLastPhysics, false);
}

void GameEntity::onVisible(Event_NetIn_onVisible*, GameEntitySubject)
{
    // Set before updateVisibility, which is called to bring the pawn in line with the entity's
    // state. The event has no properties to read.
    mVisible = true;
    updateVisibility();
}

void GameEntity::onKismetEventSetUpdate(Event_NetIn_onKismetEventSetUpdate* aEvent, GameEntitySubject)
{
    std::int32_t kismetEventSetId = 0;
    const bool found = aEvent->getProperty("kismetEventSetId", kismetEventSetId);
    checkMsg(found, "aEvent->getProperty(\"kismetEventSetId\",kismetEventSetId)");
    if (!found)
        return;
    // The id is remembered before the request, so the entity already holds it if the services
    // answer at once.
    mKismetEventSetId = kismetEventSetId;
    GameEntityServices::Get().requestKismetEventSet(kismetEventSetId);
}

// All three colours are needed, since setTint takes them as one value; an event with two of them
// leaves the old tint whole.
void GameEntity::onEntityTint(Event_NetIn_EntityTint* aEvent, GameEntitySubject)
{
    std::uint32_t primaryColor = 0;
    std::uint32_t secondaryColor = 0;
    std::uint32_t skinColor = 0;
    const bool hasPrimary = aEvent->getProperty("primaryColorId", primaryColor);
    checkMsg(hasPrimary, "aEvent->getProperty( \"primaryColorId\", primaryColor )");
    const bool hasSecondary = aEvent->getProperty("secondaryColorId", secondaryColor);
    checkMsg(hasSecondary, "aEvent->getProperty( \"secondaryColorId\", secondaryColor )");
    const bool hasSkin = aEvent->getProperty("skinColorId", skinColor);
    checkMsg(hasSkin, "aEvent->getProperty( \"skinColorId\", skinColor )");
    if (!hasPrimary || !hasSecondary || !hasSkin)
        return;
    setTint(AppearanceTint{ColorFromId(primaryColor), ColorFromId(secondaryColor), ColorFromId(skinColor)});
}

void GameEntity::onInteractionType(Event_NetIn_InteractionType* aEvent, GameEntitySubject)
{
    std::uint64_t typeId = 0;
    const bool found = aEvent->getProperty("TypeId", typeId);
    checkMsg(found, "aEvent->getProperty<uint64>(\"TypeId\", mInteractionType)");
    if (!found)
        return;
    // Overwrites the previous type, including a mark bit set by an earlier event, so the bit has
    // to be worked out again each time.
    mInteractionType = typeId;
    // Depends on the flags held at this moment: if the mark flag is set, the bit is added to
    // whatever type the server sent. updateInteraction runs last so that it sees the final value.
    if ((mFlags & FlagMarkInteraction) != 0)
        mInteractionType |= InteractionMarkedBit;
    updateInteraction();
}

// Unpacks a colour id with red in the top byte, then green, then blue. For 0xFF800000, red is 255
// and gives 1.0, green is 128 and gives about 0.22, and blue is 0 and gives 0.
FLinearColor GameEntity::ColorFromId(std::uint32_t aColorId)
{
    // Server colours are gamma 2.2; the appearance composes in linear space.
    const auto linear = [](std::uint32_t aByte) {
        return std::pow(static_cast<float>(aByte) / 255.0f, 2.2f);
    };
    // The lowest byte of the id is not used; alpha is fixed at 1.0, so two ids that differ only
    // there give the same colour.
    return FLinearColor{linear((aColorId >> 24) & 0xFF), linear((aColorId >> 16) & 0xFF),
                        linear((aColorId >> 8) & 0xFF), 255.0f / 255.0f};
}
