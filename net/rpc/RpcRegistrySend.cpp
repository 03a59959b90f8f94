// The outgoing call sender: one delivered Event_NetOut_* event, one server call.
#include "net/rpc/IRpcConnection.h"
#include "net/rpc/IRpcEntityManager.h"
#include "net/rpc/RpcError.h"
#include "net/rpc/RpcRegistry.h"

#include "common/DRXLog.h"
#include "common/DRXString.h"

#include <algorithm>

namespace ARVNetworkManager
{
    namespace
    {
        // True when aTypeId is aOwn's type or one of its ancestors.
        bool inTypeChain(const EntityDescriptionMap& aMap, const EntityDescription& aOwn, std::uint16_t aTypeId)
        {
            const EntityDescription* type = &aOwn;
            while (type->typeId() != aTypeId)
            {
                std::uint16_t parent = 0xFFFF;
                if (!aMap.findTypeIndex(type->parentName(), parent))
                    return false;
                type = aMap.description(parent);
                if (type == nullptr)
                    return false;
            }
            return true;
        }

        // The wire number of the method with aExposedIndex in a list of
        // aExposedCount exposed methods; aSubIndex -1 when it has none.
        void wireId(std::int32_t aExposedIndex, std::int32_t aExposedCount, std::int32_t& aMessageId,
                    std::int32_t& aSubIndex)
        {
            const std::int32_t first = EntityMethods::firstSubIndexedId(aExposedCount);
            if (aExposedIndex < first)
            {
                aMessageId = aExposedIndex;
                aSubIndex = -1;
                return;
            }
            aMessageId = first + (aExposedIndex - first) / 256;
            aSubIndex = (aExposedIndex - first) % 256;
        }
    }

    void RpcRegistry::SendOutgoing(const void* aSubject, const EntityDescription& aDescription,
                                   const MethodDescription& aMethod, const DRX::GenericEvent& aEvent)
    {
        IRpcEntityManager* entities = IRpcEntityManager::GetInstance();
        if (entities == nullptr)
            return;
        IRpcConnection* connection = entities->rpcConnection();
        if (connection == nullptr || !connection->isOnline())
            return;

        const EntityID playerId = entities->playerId();
        RpcEntity target;
        if (aSubject != nullptr ? !entities->subjectEntity(aSubject, target) : !entities->findEntity(playerId, target))
            return;

        const EntityDescriptionMap& map = entities->entityDescriptions();
        const std::uint16_t ownIndex = map.descriptionIndexOfType(target.mTypeId);
        const EntityDescription* own = ownIndex == 0xFFFF ? nullptr : map.description(ownIndex);
        if (own == nullptr || !inTypeChain(map, *own, aDescription.typeId()))
            return;

        const bool toBase = aMethod.component() == MethodDescription::BASE;
        if (toBase && target.mId != playerId)
        {
            throw RpcError(L"The subject of an outgoing base rpc '" + DRX::widen(own->name()) + L"." +
                           MethodComponentName(aMethod.component()) + L"." + DRX::widen(aMethod.name()) +
                           L"' was not the local player.");
        }

        // The server numbers the call by the target's own method list. An
        // inherited method keeps its exposed index there, but a longer list
        // can move the index past the first sub-indexed id, so the number is
        // worked out from the target's list rather than the declaring type's.
        const EntityMethods& ownList = toBase ? own->baseMethods() : own->cellMethods();
        std::int32_t messageId = 0;
        std::int32_t subIndex = -1;
        wireId(aMethod.exposedIndex(), ownList.exposedCount(), messageId, subIndex);

        // A cell call to the player names it as entity 0.
        const EntityID entityId = target.mId == playerId ? NULL_ENTITY_ID : target.mId;
        BinaryOStream& stream =
            toBase ? connection->startProxyMessage(messageId) : connection->startEntityMessage(messageId, entityId);
        if (subIndex >= 0)
            stream << static_cast<std::uint8_t>(subIndex);

        // Undeclared properties are not written; a missing argument goes out
        // as its type's default, so the server still reads the ones after it.
        const DRX::TypedPropertyTree arguments = DRX::makeTypedPropertyTree(aEvent);
        const auto& types = aMethod.argumentTypes();
        const auto& names = aMethod.argumentNames();
        for (std::size_t i = 0; i < std::min(types.size(), names.size()); ++i)
            types[i]->writeProperty(stream, arguments, names[i]);
        // The connection drops the refused call when the next one starts or the
        // bundle goes; only this place knows the method's name.
        if (stream.error())
            DRX_LOG_WARN(DRX::Log::common(), "Outgoing call " << own->name() << "." << DRX::narrow(MethodComponentName(aMethod.component()))
                                                              << "." << aMethod.name()
                                                              << " refused: an argument does not fit the bundle; dropped");
    }
}
