// The client messages: every unit of work that passes between an endpoint's
// game thread and its network thread. One thread creates and queues a
// message, the other runs it, exactly once and in queue order, and the last
// reference deletes it (with the bundle or exception it owns). Counts are
// atomic, since both threads hold a reference during the hand-over.
//
//   kind                           queue     runs on  does
//   ClientExceptionMessage         incoming  game     throws its NubException out of the drain
//   ClientIncomingMessage          incoming  game     dispatches a received bundle's messages
//   ClientOutgoingMessage          outgoing  network  sends a bundle (on its channel, if any)
//   ClientChannelRegMessage        outgoing  network  enters or removes a channel's network half
//   ClientInactivityDetectMessage  outgoing  network  starts a channel's inactivity detection
//   ClientResetMessage             outgoing  network  resets a channel's local or remote part
//
// Outgoing kinds never touch game-side state when run, incoming kinds never
// network-side state (but for packets going back to the pool). A message
// left in a queue when the endpoint goes is released unrun.
#pragma once

#include "platform/server/MercuryAddress.h"
#include "platform/server/MercuryNubException.h"
#include "platform/server/MercuryPacket.h"
#include "platform/server/ReferenceCount.h"

#include <memory>

namespace Mercury
{
    class Bundle;
    class ChannelInternal;
    class Nub;

    class ClientNetMessage;
    class ClientIncomingMessage;
    class ClientOutgoingMessage;

    class ClientMessage : public SafeReferenceCount
    {
    public:
        virtual void run(Nub& aNub) = 0;
        // An outgoing bundle, which the outgoing step may join with its
        // neighbours; null for every other kind.
        virtual const ClientNetMessage* outgoingBundle() const { return nullptr; }
        // The kind, for the endpoint's reuse of spent messages; null for others.
        virtual ClientIncomingMessage* asIncoming() { return nullptr; }
        virtual ClientOutgoingMessage* asOutgoing() { return nullptr; }
    };

    using ClientMessagePtr = SmartPointer<ClientMessage>;

    // The two bundle-carrying kinds.
    class ClientNetMessage : public ClientMessage
    {
    public:
        ClientNetMessage(const Address& aAddress, std::unique_ptr<Bundle> aBundle, bool aHasChannel);
        ~ClientNetMessage() override;

        const Address& address() const { return mAddress; }
        const Bundle& bundle() const { return *mBundle; }
        bool hasChannel() const { return mHasChannel; }

    protected:
        Address mAddress;
        std::unique_ptr<Bundle> mBundle;
        bool mHasChannel;
    };

    class ClientExceptionMessage : public ClientMessage
    {
    public:
        explicit ClientExceptionMessage(const NubException& aException) : mException(aException) {}
        void run(Nub& aNub) override;

    private:
        NubException mException;
    };

    class ClientIncomingMessage : public ClientNetMessage
    {
    public:
        using ClientNetMessage::ClientNetMessage;
        // A bundle that fails its check throws NubException with the reason.
        void run(Nub& aNub) override;
        ClientIncomingMessage* asIncoming() override { return this; }
        // A spent message (its bundle a received one) carries aPacket from
        // aAddress next.
        void reuse(const Address& aAddress, const PacketPtr& aPacket, bool aHasChannel);
        // Whether a run message can be kept for reuse: a one-packet bundle,
        // which it then lets go of.
        bool releaseForReuse();
    };

    class ClientOutgoingMessage : public ClientNetMessage
    {
    public:
        using ClientNetMessage::ClientNetMessage;
        // Without a network half (deregistered meanwhile) the bundle goes out
        // off-channel.
        void run(Nub& aNub) override;
        const ClientNetMessage* outgoingBundle() const override { return this; }
        ClientOutgoingMessage* asOutgoing() override { return this; }
        // A spent message carries aBundle next.
        void reuse(const Address& aAddress, std::unique_ptr<Bundle> aBundle, bool aHasChannel);
        // A sent message gives up its bundle (for reuse: see Bundle::reusable).
        std::unique_ptr<Bundle> takeBundle() { return std::move(mBundle); }
    };

    class ClientChannelRegMessage : public ClientMessage
    {
    public:
        // With a half: register it (it passes to the endpoint when run). Without
        // one: deregister whatever half aAddress has.
        ClientChannelRegMessage(std::unique_ptr<ChannelInternal> aChannel, const Address& aAddress);
        ~ClientChannelRegMessage() override;
        void run(Nub& aNub) override;

    private:
        std::unique_ptr<ChannelInternal> mChannel;
        Address mAddress;
    };

    class ClientInactivityDetectMessage : public ClientMessage
    {
    public:
        ClientInactivityDetectMessage(float aPeriod, const Address& aAddress) : mPeriod(aPeriod), mAddress(aAddress) {}
        void run(Nub& aNub) override;

    private:
        float mPeriod;
        Address mAddress;
    };

    class ClientResetMessage : public ClientMessage
    {
    public:
        ClientResetMessage(bool aLocalPart, bool aWarn, const Address& aAddress)
            : mLocalPart(aLocalPart), mWarn(aWarn), mAddress(aAddress)
        {
        }
        void run(Nub& aNub) override;

    private:
        bool mLocalPart;
        bool mWarn;
        Address mAddress;
    };
}
