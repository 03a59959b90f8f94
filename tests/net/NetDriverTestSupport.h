// Shared pieces of the server-message queue and net driver tests: an entity
// manager that records what reaches it, and a recorder of failed checks.
#pragma once

#include "net/IARVEntityManager.h"
#include "platform/server/ServerConnection.h"
#include "platform/engine/Core.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace NetDriverTest
{
    // Every call as one line, e.g. "method 7 12 [01 02]"; data streams are
    // read whole and written as hex bytes.
    class RecordingEntityManager : public IARVEntityManager
    {
    public:
        // The newest recorder becomes the shared instance, and the destructor sets that instance
        // to null rather than restoring an earlier one. Keep one recorder alive at a time:
        // destroying either of two leaves the survivor unregistered.
        RecordingEntityManager() { IARVEntityManager::SetInstance(this); }
        ~RecordingEntityManager() override { IARVEntityManager::SetInstance(nullptr); }

        // Drains the stream: retrieve() takes all that remains, so a second call on the same
        // stream gives "[]", as an empty stream does. Bytes 01 ff become "[01 ff]".
        static std::string hex(BinaryIStream& aData)
        {
            static const char digits[] = "0123456789abcdef";
            const int length = aData.remainingLength();
            // The bytes are viewed as unsigned because they index digits below: a signed 0xff
            // shifted right would give a negative index.
            const auto* bytes = static_cast<const unsigned char*>(aData.retrieve(length));
            std::string text = "[";
            for (int i = 0; i < length; ++i)
            {
                if (i != 0)
                    text += ' ';
                text += digits[bytes[i] >> 4];
                text += digits[bytes[i] & 15];
            }
            return text + "]";
        }
        // std::to_string prints six decimals, so (1, 2, 0.5) becomes
        // "(1.000000,2.000000,0.500000)" and smaller differences vanish from the line.
        static std::string vec(const Vector3& aVector)
        {
            return "(" + std::to_string(aVector.x) + "," + std::to_string(aVector.y) + "," + std::to_string(aVector.z) + ")";
        }

        void record(std::string aLine)
        {
            // The line is stored before the hook runs, so a hook that looks at mCalls finds its
            // own call as the last entry. The hook receives a reference into that vector; if it
            // causes another recorded call, the vector may reallocate, and the reference must not
            // be used afterwards.
            mCalls.push_back(std::move(aLine));
            if (mOnCall)
                mOnCall(mCalls.back());
        }

        void onBasePlayerCreate(EntityID aId, EntityTypeID aType, BinaryIStream& aData) override
        {
            record("basePlayer " + std::to_string(aId) + " " + std::to_string(aType) + " " + hex(aData));
        }
        void onCellPlayerCreate(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                float aYaw, float aPitch, float aRoll, BinaryIStream& aData) override
        {
            // Yaw, pitch and roll go through vec() in that order, so the second bracketed triple
            // is an orientation, not a position.
            record("cellPlayer " + std::to_string(aId) + " " + std::to_string(aSpace) + " " + std::to_string(aVehicle) +
                   " " + vec(aPosition) + " " + vec({aYaw, aPitch, aRoll}) + " " + hex(aData));
        }
        void onEntityControl(EntityID aId, bool aControl) override
        {
            record("control " + std::to_string(aId) + " " + std::to_string(aControl));
        }
        void onEntityEnter(EntityID aId, SpaceID aSpace, EntityID aVehicle) override
        {
            record("enter " + std::to_string(aId) + " " + std::to_string(aSpace) + " " + std::to_string(aVehicle));
        }
        void onEntityLeave(EntityID aId, const CacheStamps& aStamps) override
        {
            // The stamps follow the id in the order given; without stamps the line is just "leave
            // 7", with no trailing space.
            std::string line = "leave " + std::to_string(aId);
            for (std::uint32_t stamp : aStamps)
                line += " " + std::to_string(stamp);
            record(line);
        }
        void onEntityInvisible(EntityID aId) override { record("invisible " + std::to_string(aId)); }
        void onEntityCreate(EntityID aId, EntityTypeID aType, SpaceID aSpace, EntityID aVehicle,
                            BinaryIStream& aData) override
        {
            record("create " + std::to_string(aId) + " " + std::to_string(aType) + " " + std::to_string(aSpace) + " " +
                   std::to_string(aVehicle) + " " + hex(aData));
        }
        void onEntityProperties(EntityID aId, BinaryIStream& aData) override
        {
            record("properties " + std::to_string(aId) + " " + hex(aData));
        }
        void onEntityProperty(EntityID aId, std::int32_t aPropertyId, BinaryIStream& aData) override
        {
            record("property " + std::to_string(aId) + " " + std::to_string(aPropertyId) + " " + hex(aData));
        }
        void onEntityMethod(EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) override
        {
            // The hook must run before record(), because hex() empties the stream. Whatever the
            // hook reads is missing from the line: with 01 02 waiting and one byte read, the line
            // ends in "[02]".
            if (mOnMethod)
                mOnMethod(aId, aMessageId, aData);
            record("method " + std::to_string(aId) + " " + std::to_string(aMessageId) + " " + hex(aData));
        }
        void onEntityMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                          const Vector3& aVelocity, float aYaw, float aPitch, float aRoll, std::uint8_t aPhysics,
                          bool aIsVolatile) override
        {
            record("move " + std::to_string(aId) + " " + std::to_string(aSpace) + " " + std::to_string(aVehicle) + " " +
                   vec(aPosition) + " " + vec(aVelocity) + " " + vec({aYaw, aPitch, aRoll}) + " " +
                   std::to_string(aPhysics) + " " + std::to_string(aIsVolatile));
        }
        void onSpaceData(SpaceID aSpace, SpaceEntryID aEntryId, std::uint16_t aKey, const std::string& aData) override
        {
            record("spaceData " + std::to_string(aSpace) + " " + std::to_string(aEntryId) + " " + std::to_string(aKey) +
                   " " + aData);
        }
        void onSpaceGone(SpaceID aSpace) override { record("spaceGone " + std::to_string(aSpace)); }
        void onVoiceData(const Mercury::Address& aSource, BinaryIStream& aData) override
        {
            record("voice " + aSource.toString() + " " + hex(aData));
        }
        void onProxyData(std::uint16_t aProxyDataId, BinaryIStream& aData) override
        {
            record("proxy " + std::to_string(aProxyDataId) + " " + hex(aData));
        }
        void onEntitiesReset(bool aKeepPlayerOnBase) override
        {
            // The separate word "reset1" lets a test tell this one-argument overload from the
            // two-argument one, which records "reset".
            record("reset1 " + std::to_string(aKeepPlayerOnBase));
        }
        void onEntitiesReset(bool aKeepPlayerOnBase, bool aDestroyClientEntities) override
        {
            record("reset " + std::to_string(aKeepPlayerOnBase) + " " + std::to_string(aDestroyClientEntities));
        }
        void onRestoreClient(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                             const Vector3& aDirection, BinaryIStream& aData) override
        {
            record("restore " + std::to_string(aId) + " " + std::to_string(aSpace) + " " + std::to_string(aVehicle) +
                   " " + vec(aPosition) + " " + vec(aDirection) + " " + hex(aData));
        }
        void onEnableEntitiesRejected() override { record("rejected"); }

        void connected(ServerConnection& aConnection, UBWNetDriver& aDriver) override
        {
            // Both pointers are borrowed. They are set before record() so that an mOnCall hook
            // reacting to "connected" can already use them.
            mConnection = &aConnection;
            mDriver = &aDriver;
            record("connected");
        }
        void disconnected() override
        {
            // The pointers are cleared first, so mOnCall and mOnDisconnected both find
            // hasServerConnection() returning false.
            mConnection = nullptr;
            mDriver = nullptr;
            record("disconnected");
            if (mOnDisconnected)
                mOnDisconnected();
        }
        // As the entity manager's tick does: the connection's input first.
        void tick(double aDeltaSeconds) override
        {
            static_cast<void>(aDeltaSeconds);
            ++mTicks;
            if (mConnection != nullptr)
                mConnection->processInput();
            // Runs after the input, so the hook finds in mCalls whatever this tick's messages
            // produced. It also runs when there is no connection.
            if (mOnTick)
                mOnTick();
        }
        bool hasServerConnection() const override { return mConnection != nullptr; }

        std::vector<std::string> mCalls;
        // The hooks are optional. Each is tested before its call because calling an empty
        // std::function throws.
        std::function<void(const std::string&)> mOnCall;
        std::function<void(EntityID, std::int32_t, BinaryIStream&)> mOnMethod;
        std::function<void()> mOnDisconnected;
        std::function<void()> mOnTick;
        ServerConnection* mConnection = nullptr;
        UBWNetDriver* mDriver = nullptr;
        int mTicks = 0;
    };

    // Records the expressions of failed checks while it lives.
    class CheckRecorder
    {
    public:
        // Saves the handler it replaces, so recorders may nest if they are destroyed in reverse
        // order. The list is shared, though, and construction clears it: an inner recorder
        // discards what the outer one had collected.
        CheckRecorder() : mPrevious(GFailAssertHandler)
        {
            checks().clear();
            GFailAssertHandler = &Record;
        }
        ~CheckRecorder() { GFailAssertHandler = mPrevious; }
        CheckRecorder(const CheckRecorder&) = delete;
        CheckRecorder& operator=(const CheckRecorder&) = delete;

        // Static so that Record, which has no object, can reach the list. The entries outlast the
        // recorder until the next one is constructed.
        static std::vector<std::string>& checks()
        {
            static std::vector<std::string> recorded;
            return recorded;
        }

    private:
        // Returns instead of aborting, so a test can also examine what the code does after a
        // failed check.
        static void Record(const char* aExpression, const char*, int) { checks().emplace_back(aExpression); }
        FFailAssertHandler mPrevious;
    };
}
