// ARVMessageQueue: the server-message handler that the net driver gives the
// server connection. It never acts on a callback where it arises (inside the
// transport drain and the connection's input processing): each of the 18
// callbacks becomes a record (ARVMessageRecords.h), kept in arrival order,
// and ProcessMessages replays the records onto the entity manager at one
// point of the tick, the end of the net driver's dispatch.
//
// Entity records wait in the base's queue, space records (space data, space
// gone) in a second one. While a server-requested map loads the entity
// records are held (engine callback 52 pauses, 53 resumes and replays every
// held record at once); space records are never held. The pause is a flag,
// not a count: one resume undoes any number of pauses. A pass replays every
// due entity record, then every space record.
//
// A session's records never reach another session: DiscardMessages drops
// everything unreplayed when the connection is lost, and the destructor
// drops what is left.
//
// Ownership: the queue owns every record it holds; the net driver owns the
// queue. The one lock (re-entrant) guards both queues; a replay holds it, so
// records that a replay causes join the same pass. Game thread in this
// program; the lock makes pushing safe from other threads too.
#pragma once

#include "net/ARVMessageRecord.h"
#include "net/ARVThreadQueue.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/server/ServerMessageHandler.h"

#include <cstdint>
#include <deque>
#include <memory>

class ARVMessageQueue : public ARVThreadQueue<IARVMessage*>, public ServerMessageHandler, public FCallbackEventDevice
{
public:
    // Registers for CALLBACK_ResumeServerMessages, then CALLBACK_PauseServerMessages.
    ARVMessageQueue();
    // Unregisters both, then deletes every record left without replaying it.
    ~ARVMessageQueue() override;

    // ServerMessageHandler: each builds its record and queues it. On
    // std::bad_alloc nothing is queued and the exception goes to the caller.
    void onBasePlayerCreate(EntityID aId, EntityTypeID aType, BinaryIStream& aData) override;
    void onCellPlayerCreate(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition, float aYaw,
                            float aPitch, float aRoll, BinaryIStream& aData) override;
    void onEntityControl(EntityID aId, bool aControl) override;
    void onEntityEnter(EntityID aId, SpaceID aSpace, EntityID aVehicle) override;
    void onEntityLeave(EntityID aId, const CacheStamps& aStamps) override;
    void onEntityInvisible(EntityID aId) override;
    void onEntityCreate(EntityID aId, EntityTypeID aType, SpaceID aSpace, EntityID aVehicle,
                        BinaryIStream& aData) override;
    void onEntityProperties(EntityID aId, BinaryIStream& aData) override;
    void onEntityProperty(EntityID aId, std::int32_t aPropertyId, BinaryIStream& aData) override;
    void onEntityMethod(EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) override;
    void onEntityMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                      const Vector3& aVelocity, float aYaw, float aPitch, float aRoll, std::uint8_t aPhysics,
                      bool aIsVolatile) override;
    void onSpaceData(SpaceID aSpace, SpaceEntryID aEntryId, std::uint16_t aKey, const std::string& aData) override;
    void onSpaceGone(SpaceID aSpace) override;
    void onVoiceData(const Mercury::Address& aSource, BinaryIStream& aData) override;
    void onProxyData(std::uint16_t aProxyDataId, BinaryIStream& aData) override;
    void onEntitiesReset(bool aKeepPlayerOnBase) override;
    void onRestoreClient(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                         const Vector3& aDirection, BinaryIStream& aData) override;
    void onEnableEntitiesRejected() override;

    // The replay: every entity record while not paused (the flag is tested
    // before each one, so a pause from inside a replay stops after that
    // record), then every space record. Records queued meanwhile join.
    void ProcessMessages();

    // CALLBACK_PauseServerMessages: hold entity records.
    // CALLBACK_ResumeServerMessages: stop holding and replay at once.
    // Other types are ignored.
    using FCallbackEventDevice::Send;
    void Send(ECallbackEventType aType) override;

    // Deletes every record of both queues unreplayed and stops holding: the
    // session that sent them is over.
    void DiscardMessages();

    bool IsPaused() const { return mPaused != 0; }
    std::size_t NumEntityMessages() { return size(); }
    std::size_t NumSpaceMessages();

private:
    void QueueEntityMessage(std::unique_ptr<IARVMessage> aMessage);
    void QueueSpaceMessage(std::unique_ptr<IARVMessage> aMessage);
    void DeleteAll();

    std::deque<IARVMessage*> mSpaceMessages;
    std::int32_t mPaused = 0;
};
