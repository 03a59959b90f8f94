// The incoming call receiver: one server call of a client method, one queued
// Event_NetIn_* event with the entity's id as its subject.
#include "net/rpc/IRpcEntityManager.h"
#include "net/rpc/RpcError.h"
#include "net/rpc/RpcRegistry.h"

#include "common/DRXLog.h"
#include "events/ARVEventManager.h"
#include "events/GameEntitySubject.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace ARVNetworkManager
{
    void RpcRegistry::DispatchIncoming(EntityID aEntityId, EntityTypeID aEntityType, std::int32_t aMessageId,
                                       BinaryIStream& aStream) const
    {
        try
        {
            dispatch(aEntityId, aEntityType, aMessageId, aStream);
        }
        catch (const std::exception& aError)
        {
            DRX_LOG_ERROR(DRX::Log::common(), "Incoming message " << aMessageId << " for entity " << aEntityId
                                                                  << " of type " << aEntityType
                                                                  << " dropped: " << aError.what());
        }
    }

    const RpcRegistry::IncomingBinding* RpcRegistry::findIncoming(const EntityDescriptionMap& aMap,
                                                                  std::uint16_t aOwnIndex,
                                                                  const EntityDescription& aOwn,
                                                                  std::int32_t aIndex) const
    {
        if (mResolvedFor != &aMap)
        {
            mResolved.clear();
            mResolvedFor = &aMap;
        }
        const std::uint64_t key = (static_cast<std::uint64_t>(aOwnIndex) << 32) | static_cast<std::uint32_t>(aIndex);
        if (const auto cached = mResolved.find(key); cached != mResolved.end())
            return cached->second;

        // The first binding from the entity's own type towards the root wins.
        const IncomingBinding* binding = nullptr;
        for (const EntityDescription* type = &aOwn; type != nullptr;)
        {
            const auto found = mIncoming.find(MethodKey(type->typeId(), aIndex));
            if (found != mIncoming.end())
            {
                binding = &found->second;
                break;
            }
            std::uint16_t parent = 0xFFFF;
            type = aMap.findTypeIndex(type->parentName(), parent) ? aMap.description(parent) : nullptr;
        }
        if (binding != nullptr)
        {
            try
            {
                mResolved.emplace(key, binding);
            }
            catch (const std::bad_alloc&)
            {
                // Only the shortcut is lost: the call goes ahead, and the
                // next one walks the chain again.
            }
        }
        return binding;
    }

    void RpcRegistry::dispatch(EntityID aEntityId, EntityTypeID aEntityType, std::int32_t aMessageId,
                               BinaryIStream& aStream) const
    {
        const IRpcEntityManager* entities = IRpcEntityManager::GetInstance();
        // Asked once: every call of every update passes here.
        const EntityDescriptionMap* descriptions = entities == nullptr ? nullptr : &entities->entityDescriptions();
        const std::uint16_t ownIndex =
            descriptions == nullptr ? 0xFFFF : descriptions->descriptionIndexOfType(aEntityType);
        const EntityDescription* own = ownIndex == 0xFFFF ? nullptr : descriptions->description(ownIndex);
        if (own == nullptr)
        {
            throw RpcError(L"No client->server entity description mapping found for entity type " +
                           std::to_wstring(aEntityType) + L"; message id: " + std::to_wstring(aMessageId) + L".");
        }
        const EntityDescriptionMap& map = *descriptions;

        // The server numbers the call by the entity's own list; an inherited
        // method has the same exposed index in every list of the chain.
        const std::int32_t index = DecodeExposedMethodIndex(aMessageId, own->clientMethods().exposedCount(), aStream);

        const IncomingBinding* binding = findIncoming(map, ownIndex, *own, index);
        if (binding == nullptr)
            return;

        if (binding->mCreator == nullptr)
            binding->mCreator = mEventTypes.Find(binding->mEventTypeName);
        if (binding->mCreator == nullptr)
            return;
        std::unique_ptr<DRX::SubjectEvent<void>> event(binding->mCreator());
        event->mSubject = GameEntitySubject::FromEntityId(aEntityId);

        // The event's tree gets the method's names laid out once, and each
        // argument is written at its position: no hashing, no name copied
        // one by one, no typed view (and its count) of the event.
        const MethodDescription& method = *binding->mMethod;
        const auto& types = method.argumentTypes();
        DataType::PropertySlots arguments = event->layOut<DRX::PropertyTypeList>(method.argumentLayout());
        const std::size_t count = std::min(types.size(), method.argumentLayout().size());
        const std::size_t block = method.argumentsFixedSize();
        const int remaining = aStream.remainingLength();
        if (block != 0 && count == types.size() && remaining >= 0 && static_cast<std::size_t>(remaining) >= block)
        {
            // Every argument has a fixed size and all are there: the run is
            // taken from the stream at once, each value decoded from it.
            const auto* bytes = static_cast<const unsigned char*>(aStream.retrieve(static_cast<int>(block)));
            for (std::size_t i = 0; i < count; ++i)
                bytes = types[i]->readPropertyAtFrom(arguments, i, bytes);
        }
        else
        {
            for (std::size_t i = 0; i < count; ++i)
                types[i]->readPropertyAt(arguments, i, aStream);
        }
        if (aStream.error())
        {
            // The event still goes out: the short arguments read as zero or
            // empty, which its subscribers are ready for.
            DRX_LOG_WARN(DRX::Log::common(), "Incoming " << own->name() << "." << method.name() << " for entity "
                                                         << aEntityId << " was short of its arguments; "
                                                         << binding->mEventTypeName << " gets zeros for the rest");
        }

        event->emit(ARVEventManager::GetInstance(), true);
        event.release();
    }
}
