// The exposed-index numbering on both sides: what the sender writes for each
// method of a long list is what the receiver decodes back to that method.
#include "RpcTestSupport.h"

#include "net/events/NetworkEvents.h"

using namespace RpcTest;

namespace
{
    struct WireId
    {
        std::int32_t mMessageId;
        std::int32_t mSubIndex;
    };

    // The numbering written out independently of the code under test.
    WireId expectedWireId(std::int32_t aIndex, std::int32_t aCount)
    {
        const std::int32_t first = 62 - (aCount + 192) / 255;
        if (aIndex < first)
            return {aIndex, -1};
        return {first + (aIndex - first) / 256, (aIndex - first) % 256};
    }

    class RpcExposedIndexTest : public RpcFixture
    {
    protected:
        // Replaces the sample definitions with aFiles (path, contents).
        void define(const std::vector<std::pair<std::string, std::string>>& aFiles)
        {
            for (const auto& [path, contents] : aFiles)
                mFolder.write(path, contents);
            // The old manager puts back the one before it, so it goes first.
            mNumbered.reset();
            mNumbered = std::make_unique<FakeEntityManager>();
            std::string error;
            ASSERT_TRUE(mNumbered->load(mFolder.root(), error)) << error;
        }

        DefinitionsFolder mFolder;
        std::unique_ptr<FakeEntityManager> mNumbered;
    };
}

TEST_F(RpcExposedIndexTest, EveryMethodOfALongListRoundTrips)
{
    for (const int count : {62, 63, 300, 600})
    {
        SCOPED_TRACE(count);
        mRegistry = std::make_unique<RpcRegistry>(mEventTypes);
        define({{"entities/entities.xml", "<root><Numbered/></root>"},
                {"entities/defs/Numbered.def", numberedDefinition(count, count)}});
        FakeEntity& player = mNumbered->add(5, "Numbered");
        mNumbered->mPlayerId = player.mId;

        auto* outgoing = new Event_NetOut_UseAbility;
        for (int i = 0; i < count; ++i)
        {
            const std::string index = std::to_string(i);
            mRegistry->RegisterIncoming("Numbered", "c" + index, "Event_NetIn_onVisible");
            mRegistry->RegisterOutgoing<Event_NetOut_UseAbility>("s" + index, "Numbered", RpcKind::Cell);
            outgoing->setProperty("a" + index, std::int32_t(3 * i));
        }
        ASSERT_EQ(static_cast<std::size_t>(count), mRegistry->incoming().size());
        ASSERT_EQ(static_cast<std::size_t>(count), mRegistry->cellHandlers().size());

        // Out: one emission, one call per handler, in the order they were built.
        outgoing->emit(ARVEventManager::GetInstance(), true);
        broadcast();
        const auto& sent = mNumbered->mConnection.mMessages;
        ASSERT_EQ(static_cast<std::size_t>(count), sent.size());
        for (int i = 0; i < count; ++i)
        {
            SCOPED_TRACE(i);
            const WireId expected = expectedWireId(i, count);
            MemoryOStream& data = sent[i]->mData;
            EXPECT_EQ(expected.mMessageId, sent[i]->mMessageId);
            ASSERT_EQ(expected.mSubIndex >= 0 ? 5 : 4, data.size());
            EXPECT_EQ(i, DecodeExposedMethodIndex(sent[i]->mMessageId, count, data));
            std::int32_t argument = -1;
            data >> argument;
            EXPECT_EQ(3 * i, argument);
        }

        // In: each call of c<i>, by its wire id, arrives with its own argument a<i>.
        EventRecorder recorder;
        recorder.hear<Event_NetIn_onVisible>();
        for (int i = 0; i < count; ++i)
        {
            const WireId wire = expectedWireId(i, count);
            MemoryOStream stream;
            if (wire.mSubIndex >= 0)
                stream << static_cast<std::uint8_t>(wire.mSubIndex);
            stream << std::int32_t(7 * i);
            mRegistry->DispatchIncoming(player.mId, player.mTypeId, wire.mMessageId, stream);
        }
        broadcast();
        ASSERT_EQ(static_cast<std::size_t>(count), recorder.mHeard.size());
        for (int i = 0; i < count; ++i)
        {
            std::int32_t argument = -1;
            EXPECT_TRUE(DRX::makeTypedPropertyTree(recorder.mHeard[i].mProperties)
                            .getProperty("a" + std::to_string(i), argument))
                << i;
            EXPECT_EQ(7 * i, argument) << i;
        }
        mRegistry.reset();
    }
}

TEST_F(RpcExposedIndexTest, AnInheritedMethodIsNumberedByTheTargetsOwnList)
{
    // Regression: the id was taken from the declaring type's list, which is
    // shorter here, so the server would decode another method.
    // Parent: 62 exposed cell methods (no sub-index); Child: 10 more, so 72
    // and the first sub-indexed id is 61.
    define({{"entities/entities.xml", "<root><Parent/><Child/></root>"},
            {"entities/defs/Parent.def", numberedDefinition(0, 62)},
            {"entities/defs/Child.def", numberedDefinition(0, 10, "Parent", "child")}});
    FakeEntity& parent = mNumbered->add(4, "Parent");
    FakeEntity& child = mNumbered->add(5, "Child");
    mNumbered->mPlayerId = 1;
    mRegistry->RegisterOutgoing<Event_NetOut_UseAbility>("s61", "Parent", RpcKind::Cell);

    for (const FakeEntity* target : {&parent, &child})
    {
        auto* event = new Event_NetOut_UseAbility;
        event->mSubject = target;
        event->emit(ARVEventManager::GetInstance(), true);
    }
    broadcast();
    const auto& sent = mNumbered->mConnection.mMessages;
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(61, sent[0]->mMessageId);
    EXPECT_EQ(4, sent[0]->mData.size());
    EXPECT_EQ(61, sent[1]->mMessageId);
    ASSERT_EQ(5, sent[1]->mData.size());
    EXPECT_EQ(0, sent[1]->mData.data()[0]);
    EXPECT_EQ(5, sent[1]->mEntityId);
}
