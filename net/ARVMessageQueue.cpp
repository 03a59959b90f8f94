#include "net/ARVMessageQueue.h"

#include "net/ARVMessageRecords.h"

namespace Detail
{
    void ReplayEntitiesReset(IARVEntityManager& aManager, bool aKeepPlayerOnBase)
    {
        aManager.onEntitiesReset(aKeepPlayerOnBase, false);
    }
}

ARVMessageQueue::ARVMessageQueue()
{
    GCallbackEvent->Register(CALLBACK_ResumeServerMessages, this);
    GCallbackEvent->Register(CALLBACK_PauseServerMessages, this);
}

ARVMessageQueue::~ARVMessageQueue()
{
    GCallbackEvent->Unregister(CALLBACK_ResumeServerMessages, this);
    GCallbackEvent->Unregister(CALLBACK_PauseServerMessages, this);
    DeleteAll();
}

void ARVMessageQueue::QueueEntityMessage(std::unique_ptr<IARVMessage> aMessage)
{
    // Let go only once the queue holds it: a failed append keeps it here.
    if (push(aMessage.get()))
        aMessage.release();
}

void ARVMessageQueue::QueueSpaceMessage(std::unique_ptr<IARVMessage> aMessage)
{
    if (!lock())
        return;
    Guard guard(*this);
    mSpaceMessages.push_back(aMessage.get());
    aMessage.release();
}

std::size_t ARVMessageQueue::NumSpaceMessages()
{
    if (!lock())
        return 0;
    Guard guard(*this);
    return mSpaceMessages.size();
}

void ARVMessageQueue::onBasePlayerCreate(EntityID aId, EntityTypeID aType, BinaryIStream& aData)
{
    QueueEntityMessage(std::make_unique<Detail::BasePlayerCreateMessage>(aId, aType, aData));
}

void ARVMessageQueue::onCellPlayerCreate(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                         float aYaw, float aPitch, float aRoll, BinaryIStream& aData)
{
    QueueEntityMessage(std::make_unique<Detail::CellPlayerCreateMessage>(aId, aSpace, aVehicle, aPosition, aYaw, aPitch,
                                                                         aRoll, aData));
}

void ARVMessageQueue::onEntityControl(EntityID aId, bool aControl)
{
    QueueEntityMessage(std::make_unique<Detail::EntityControlMessage>(aId, aControl));
}

void ARVMessageQueue::onEntityEnter(EntityID aId, SpaceID aSpace, EntityID aVehicle)
{
    QueueEntityMessage(std::make_unique<Detail::EntityEnterMessage>(aId, aSpace, aVehicle));
}

void ARVMessageQueue::onEntityLeave(EntityID aId, const CacheStamps& aStamps)
{
    QueueEntityMessage(std::make_unique<Detail::EntityLeaveMessage>(aId, aStamps));
}

void ARVMessageQueue::onEntityInvisible(EntityID aId)
{
    QueueEntityMessage(std::make_unique<Detail::EntityInvisibleMessage>(aId));
}

void ARVMessageQueue::onEntityCreate(EntityID aId, EntityTypeID aType, SpaceID aSpace, EntityID aVehicle,
                                     BinaryIStream& aData)
{
    QueueEntityMessage(std::make_unique<Detail::EntityCreateMessage>(aId, aType, aSpace, aVehicle, aData));
}

void ARVMessageQueue::onEntityProperties(EntityID aId, BinaryIStream& aData)
{
    QueueEntityMessage(std::make_unique<Detail::EntityPropertiesMessage>(aId, aData));
}

void ARVMessageQueue::onEntityProperty(EntityID aId, std::int32_t aPropertyId, BinaryIStream& aData)
{
    QueueEntityMessage(std::make_unique<Detail::EntityPropertyMessage>(aId, aPropertyId, aData));
}

void ARVMessageQueue::onEntityMethod(EntityID aId, std::int32_t aMessageId, BinaryIStream& aData)
{
    QueueEntityMessage(std::make_unique<Detail::EntityMethodMessage>(aId, aMessageId, aData));
}

void ARVMessageQueue::onEntityMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                   const Vector3& aVelocity, float aYaw, float aPitch, float aRoll,
                                   std::uint8_t aPhysics, bool aIsVolatile)
{
    QueueEntityMessage(std::make_unique<Detail::EntityMoveMessage>(aId, aSpace, aVehicle, aPosition, aVelocity, aYaw,
                                                                   aPitch, aRoll, aPhysics, aIsVolatile));
}

void ARVMessageQueue::onSpaceData(SpaceID aSpace, SpaceEntryID aEntryId, std::uint16_t aKey, const std::string& aData)
{
    QueueSpaceMessage(std::make_unique<Detail::SpaceDataMessage>(aSpace, aEntryId, aKey, aData));
}

void ARVMessageQueue::onSpaceGone(SpaceID aSpace)
{
    QueueSpaceMessage(std::make_unique<Detail::SpaceGoneMessage>(aSpace));
}

void ARVMessageQueue::onVoiceData(const Mercury::Address& aSource, BinaryIStream& aData)
{
    QueueEntityMessage(std::make_unique<Detail::VoiceDataMessage>(aSource, aData));
}

void ARVMessageQueue::onProxyData(std::uint16_t aProxyDataId, BinaryIStream& aData)
{
    QueueEntityMessage(std::make_unique<Detail::ProxyDataMessage>(aProxyDataId, aData));
}

void ARVMessageQueue::onEntitiesReset(bool aKeepPlayerOnBase)
{
    QueueEntityMessage(std::make_unique<Detail::EntitiesResetMessage>(aKeepPlayerOnBase));
}

void ARVMessageQueue::onRestoreClient(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                      const Vector3& aDirection, BinaryIStream& aData)
{
    QueueEntityMessage(
        std::make_unique<Detail::RestoreClientMessage>(aId, aSpace, aVehicle, aPosition, aDirection, aData));
}

void ARVMessageQueue::onEnableEntitiesRejected()
{
    QueueEntityMessage(std::make_unique<Detail::EnableEntitiesRejectedMessage>());
}

void ARVMessageQueue::ProcessMessages()
{
    if (!lock())
        return;
    Guard guard(*this);
    // The lock is held for the whole pass, so the queue is read directly
    // rather than through size/front/pop, which would each take it again.
    while (mPaused == 0 && !mQueue.empty())
    {
        std::unique_ptr<IARVMessage> message(mQueue.front());
        mQueue.pop_front();
        checkMsg(message != nullptr, "NULL != message");
        if (message != nullptr)
            message->process();
    }
    while (!mSpaceMessages.empty())
    {
        std::unique_ptr<IARVMessage> message(mSpaceMessages.front());
        mSpaceMessages.pop_front();
        checkMsg(message != nullptr, "NULL != message");
        if (message != nullptr)
            message->process();
    }
}

void ARVMessageQueue::Send(ECallbackEventType aType)
{
    if (aType == CALLBACK_PauseServerMessages)
    {
        mPaused = 1;
    }
    else if (aType == CALLBACK_ResumeServerMessages)
    {
        mPaused = 0;
        ProcessMessages();
    }
}

void ARVMessageQueue::DiscardMessages()
{
    DeleteAll();
    mPaused = 0;
}

void ARVMessageQueue::DeleteAll()
{
    if (!lock())
        return;
    Guard guard(*this);
    // Moved out first: a record's destructor cannot reach a half-emptied queue.
    Items entityMessages;
    entityMessages.swap(mQueue);
    std::deque<IARVMessage*> spaceMessages;
    spaceMessages.swap(mSpaceMessages);
    for (IARVMessage* message : entityMessages)
        delete message;
    for (IARVMessage* message : spaceMessages)
        delete message;
}
