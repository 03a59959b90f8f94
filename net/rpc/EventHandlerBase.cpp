#include "net/rpc/EventHandlerBase.h"

#include "common/DRXLog.h"
#include "net/rpc/RpcRegistry.h"

namespace ARVNetworkManager
{
    EventHandlerBase::~EventHandlerBase() = default;

    void EventHandlerBase::send(const void* aSubject, const DRX::GenericEvent& aEvent) const
    {
        try
        {
            RpcRegistry::SendOutgoing(aSubject, *mEntityDescription, *mMethod, aEvent);
        }
        catch (const std::exception& aError)
        {
            // The hub does not catch: a throw here would end the broadcast
            // and drop every event queued behind this one.
            DRX_LOG_ERROR(DRX::Log::common(), "Outgoing " << aEvent.getTypeName() << " (" << mEntityDescription->name()
                                                          << "." << mMethod->name() << ") dropped: " << aError.what());
        }
    }
}
