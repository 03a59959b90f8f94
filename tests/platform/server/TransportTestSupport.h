// Shared pieces of the transport tests: a test interface, a recording
// message handler, send-path hooks that lose, hold back and capture
// datagrams, and a pump that drives two endpoints with a manual clock.
#pragma once

#include "platform/server/MercuryBundle.h"
#include "platform/server/MercuryClock.h"
#include "platform/server/MercuryDatagramHook.h"
#include "platform/server/MercuryInterfaceElement.h"
#include "platform/server/MercuryMessageHandler.h"
#include "platform/server/MercuryNub.h"
#include "platform/server/MercuryNubException.h"
#include "platform/server/MercuryPacketCodec.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace TransportTest
{
    inline constexpr Mercury::InterfaceElement DATA{"TestData", 1, Mercury::VARIABLE_LENGTH_MESSAGE, 4};
    inline constexpr Mercury::InterfaceElement FIXED{"TestFixed", 2, Mercury::FIXED_LENGTH_MESSAGE, 4};
    inline constexpr Mercury::InterfaceElement SMALL{"TestSmall", 3, Mercury::VARIABLE_LENGTH_MESSAGE, 1};

    // One received message, copied out.
    struct Received
    {
        Mercury::Address source;
        Mercury::MessageID id = 0;
        Mercury::ReplyID replyId = Mercury::REPLY_ID_NONE;
        bool onChannel = false;
        std::string payload;
    };

    // Records every message it is given (game thread).
    class Recorder : public Mercury::InputMessageHandler
    {
    public:
        void handleMessage(const Mercury::Address& aSource, Mercury::UnpackedMessageHeader& aHeader,
                           BinaryIStream& aData) override
        {
            Received received{aSource, aHeader.identifier, aHeader.replyID, aHeader.pChannel != nullptr, {}};
            const int length = aData.remainingLength();
            received.payload.assign(static_cast<const char*>(aData.retrieve(length)), static_cast<std::size_t>(length));
            mMessages.push_back(received);
            if (mOnMessage)
                mOnMessage(mMessages.back());
        }

        std::vector<Received> mMessages;
        std::function<void(const Received&)> mOnMessage;
    };

    // Serves the test interface on aNub with aRecorder.
    inline void serveTestInterface(Mercury::Nub& aNub, Recorder& aRecorder)
    {
        aNub.serveInterfaceElement(DATA, &aRecorder);
        aNub.serveInterfaceElement(FIXED, &aRecorder);
        aNub.serveInterfaceElement(SMALL, &aRecorder);
    }

    // A bundle of one DATA message holding aPayload.
    inline std::unique_ptr<Mercury::Bundle> dataBundle(const std::string& aPayload, bool aReliable = true)
    {
        auto bundle = std::make_unique<Mercury::Bundle>();
        bundle->startMessage(DATA, aReliable);
        bundle->addBlob(aPayload.data(), static_cast<int>(aPayload.size()));
        return bundle;
    }

    // Loses, holds back (to reorder) and passes datagrams, from a seeded
    // generator: the same datagrams meet the same fate on every run.
    class LossyHook : public Mercury::DatagramHook
    {
    public:
        LossyHook(std::uint32_t aSeed, double aLoss, double aHold) : mRandom(aSeed), mLoss(aLoss), mHold(aHold) {}

        void send(const Mercury::Address& aTo, const char* aData, int aLength, Mercury::DatagramSink& aSink) override
        {
            const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(mRandom);
            if (roll < mLoss)
            {
                ++mDropped;
                return;
            }
            if (roll < mLoss + mHold)
            {
                mHeld.push_back({aTo, std::string(aData, static_cast<std::size_t>(aLength))});
                return;
            }
            aSink.sendDatagram(aTo, aData, aLength);
        }
        // Held datagrams go last-first: behind the ones sent after them.
        void endPass(Mercury::DatagramSink& aSink) override
        {
            for (auto held = mHeld.rbegin(); held != mHeld.rend(); ++held)
                aSink.sendDatagram(held->first, held->second.data(), static_cast<int>(held->second.size()));
            mHeld.clear();
        }

        // Read by the test while the network thread writes it.
        std::atomic<int> mDropped{0};

    private:
        std::mt19937 mRandom;
        double mLoss;
        double mHold;
        std::vector<std::pair<Mercury::Address, std::string>> mHeld;
    };

    // Keeps a copy of every datagram sent, and passes it on unless told to drop.
    class CaptureHook : public Mercury::DatagramHook
    {
    public:
        void send(const Mercury::Address& aTo, const char* aData, int aLength, Mercury::DatagramSink& aSink) override
        {
            std::lock_guard lock(mMutex);
            mSent.push_back({aTo, std::string(aData, static_cast<std::size_t>(aLength))});
            if (!mDropAll)
                aSink.sendDatagram(aTo, aData, aLength);
        }
        std::vector<std::pair<Mercury::Address, std::string>> sent()
        {
            std::lock_guard lock(mMutex);
            return mSent;
        }
        void setDropAll(bool aDrop)
        {
            std::lock_guard lock(mMutex);
            mDropAll = aDrop;
        }

    private:
        std::mutex mMutex;
        std::vector<std::pair<Mercury::Address, std::string>> mSent;
        bool mDropAll = false;
    };

    // Drains every endpoint (collecting the failures it throws) and moves the
    // clock by aStepSeconds, until aDone() or aMaxRounds rounds have passed.
    // Returns whether aDone() became true.
    inline bool pump(Mercury::ManualClock& aClock, const std::vector<Mercury::Nub*>& aNubs, const std::function<bool()>& aDone,
                     int aMaxRounds = 2000, double aStepSeconds = 0.02,
                     std::vector<Mercury::NubException>* aFailures = nullptr)
    {
        for (int round = 0; round < aMaxRounds; ++round)
        {
            for (Mercury::Nub* nub : aNubs)
            {
                for (int attempt = 0; attempt < 64; ++attempt)
                {
                    try
                    {
                        nub->processGameThreadMessages();
                        break;
                    }
                    catch (const Mercury::NubException& e)
                    {
                        if (aFailures != nullptr)
                            aFailures->push_back(e);
                    }
                }
            }
            if (aDone())
                return true;
            aClock.advanceSeconds(aStepSeconds);
            // Lets the network threads take their turn; nothing depends on how long.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return aDone();
    }
}

namespace TransportTest
{
    // The datagram an endpoint would send for a one-packet, off-channel,
    // unreliable bundle.
    inline std::string datagramOf(const Mercury::Bundle& aBundle)
    {
        Mercury::OutgoingFooters footers;
        char out[Mercury::MAX_DATAGRAM_SIZE];
        const int length = Mercury::PacketCodec::compose(*aBundle.packets().front(), footers, out, Mercury::MAX_DATAGRAM_SIZE);
        return std::string(out, static_cast<std::size_t>(length));
    }

    inline std::string dataDatagram(const std::string& aPayload)
    {
        std::unique_ptr<Mercury::Bundle> bundle = dataBundle(aPayload, false);
        bundle->finalise();
        return datagramOf(*bundle);
    }

    // Options of an endpoint without a network thread: the test plays that
    // thread with processNetworkPass().
    inline Mercury::NubOptions threadless(Mercury::Clock& aClock, Mercury::DatagramHook* aHook = nullptr)
    {
        Mercury::NubOptions options;
        options.pClock = &aClock;
        options.pDatagramHook = aHook;
        options.startNetworkThread = false;
        return options;
    }

    // Runs the drain, returning the reason it threw (REASON_SUCCESS: none).
    inline Mercury::Reason drainOnce(Mercury::Nub& aNub)
    {
        try
        {
            aNub.processGameThreadMessages();
        }
        catch (const Mercury::NubException& e)
        {
            return e.reason();
        }
        return Mercury::REASON_SUCCESS;
    }
}
