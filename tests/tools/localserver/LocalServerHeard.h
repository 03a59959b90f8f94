// The fixture of the tests that play the sample world against
// arv-localserver through the client's net driver and read what the server
// calls on the account, the played character and the beings back by name.
#pragma once

#include "LocalServerEndToEndFixture.h"
#include "WalkTo.h"
#include "net/MethodDescription.h"

#include <utility>

namespace EndToEnd
{
    // content/LocalServer/world.xml.
    constexpr EntityID AccountId = 1000;
    constexpr EntityID PlayerId = 1001;

    struct HeardCall
    {
        std::string method;
        DataType::PropertyTree arguments;
        EntityID receiver = 0;
    };

    class LocalServerHeard : public LocalServerEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerEndToEnd::SetUp();
            // Each client call decoded through the receiver's own method list.
            mManager.mOnMethod = [this](EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) {
                const EntityDescription& receiver =
                    type(aId == AccountId ? "Account" : aId == PlayerId ? "ARVPlayer" : "ARVMob");
                const EntityMethods& methods = receiver.clientMethods();
                const MethodDescription* method =
                    methods.exposedMethod(DecodeExposedMethodIndex(aMessageId, methods.exposedCount(), aData));
                ASSERT_NE(method, nullptr) << aId << " " << aMessageId;
                HeardCall call{method->name(), {}, aId};
                for (std::size_t i = 0; i < method->argumentNames().size(); ++i)
                    method->argumentTypes()[i]->readProperty(call.arguments, method->argumentNames()[i], aData);
                aData.finish();
                mHeard.push_back(std::move(call));
            };
        }

        // The calls of aMethod heard so far, with their receivers.
        std::vector<HeardCall> heardCallsOf(const std::string& aMethod) const
        {
            std::vector<HeardCall> calls;
            for (const HeardCall& call : mHeard)
                if (call.method == aMethod)
                    calls.push_back(call);
            return calls;
        }
        // Their arguments; aReceiver 0: whoever received them.
        std::vector<DataType::PropertyTree> callsOf(const std::string& aMethod, EntityID aReceiver = 0) const
        {
            std::vector<DataType::PropertyTree> calls;
            for (const HeardCall& call : heardCallsOf(aMethod))
                if (aReceiver == 0 || call.receiver == aReceiver)
                    calls.push_back(call.arguments);
            return calls;
        }
        bool waitFor(const std::string& aMethod, std::size_t aCount)
        {
            return runUntil([&] { return callsOf(aMethod).size() >= aCount; });
        }
        static std::vector<DataType::PropertyTree> Records(const DataType::PropertyTree& aCall, const char* aList)
        {
            DataType::PropertyList list;
            aCall.getProperty(aList, list);
            std::vector<DataType::PropertyTree> records;
            for (const auto& element : list)
            {
                DataType::PropertyTree record;
                element.getProperty(record);
                records.push_back(record);
            }
            return records;
        }
        static std::int32_t Int(const DataType::PropertyTree& aTree, const char* aName)
        {
            std::int32_t value = 0;
            aTree.getProperty(aName, value);
            return value;
        }
        static DataType::PropertyList Ids(std::initializer_list<std::int32_t> aIds)
        {
            DataType::PropertyList list;
            for (const std::int32_t id : aIds)
                list.addProperty(id);
            return list;
        }
        // The error codes the server refused requests with, in order.
        std::vector<int> errorCodes() const
        {
            std::vector<int> codes;
            for (const DataType::PropertyTree& call : callsOf("onErrorCode"))
            {
                std::uint16_t code = 0;
                call.getProperty("ErrorCodeID", code);
                codes.push_back(code);
            }
            return codes;
        }
        // "item@bag/slot" of the last item update.
        std::string lastPlace() const
        {
            const auto updates = Records(callsOf("onUpdateItem").back(), "ItemUpdates");
            const auto& item = updates.back();
            return std::to_string(Int(item, "id")) + "@" + std::to_string(Int(item, "containerID")) + "/" +
                   std::to_string(Int(item, "slotID"));
        }

        // One move of the played character to (aX, aZ), server metres on
        // its map, however far that is.
        void moveTo(float aX, float aZ)
        {
            const Position3D at{aX, 0.0f, aZ};
            connection().addMove(PlayerId, 1, 0, at, DRX::Vector3{}, 0.0f, 0.0f, 0.0f, 1, at, false);
            connection().send();
        }
        // The played character walks to (aX, aZ) from where its walks left
        // it (the world's start), no faster than the server lets it run:
        // the server takes its place from the moves.
        void stepTo(float aX, float aZ)
        {
            bool first = true;
            for (const Position3D& end : WalkLegs(mAt, aX, aZ))
            {
                if (!std::exchange(first, false))
                    runUntil([] { return false; }, WalkLegSeconds);
                moveTo(end.x, end.z);
            }
            mAt = Position3D{aX, 0.0f, aZ};
        }

        // Logs on, plays the sample character and says it is ready: the
        // beings enter and the world's features start.
        void playReady(const LocalServerProcess& aServer)
        {
            UBWNetDriver::Connect(DRX::widen(aServer.address().toString()), L"tester", L"password");
            ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000"); }));
            DataType::PropertyTree play;
            play.setProperty("PlayerId", std::int32_t{7});
            callBase("playCharacter", play);
            ASSERT_TRUE(runUntil([&] { return heard("cellPlayer 1001"); }));
            callBase("onClientReady", {}, "ARVPlayer");
        }

        std::vector<HeardCall> mHeard;
        // Where stepTo left the played character; it starts at (5, 5).
        Position3D mAt{5.0f, 0.0f, 5.0f};
    };
}
