// IARVMessage: one server callback kept for later, a copy of the callback's
// arguments that replays the callback onto the entity manager.
//
// ARVMessageRecord<Replay, Stored...> is the one implementation: it stores
// each argument as its Stored type and, when processed, calls Replay with
// the plugged-in entity manager and the stored arguments. A data stream is
// stored as a StreamCopy: a copy of every byte the incoming stream had left
// (which consumes that stream), read back through a memory stream of its own
// that is handed to the manager as its data stream, so the manager reads the
// same bytes later. Small copies (most method calls and property updates)
// live inside the record, so such a record is one allocation.
// Records are made and replayed on the game thread; a record owns what it
// stores and is deleted after its replay. Their blocks are recycled
// (DRX::BlockPool): one record per server message, thousands a second.
#pragma once

#include "net/IARVEntityManager.h"
#include "platform/server/MemoryIStream.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

class IARVMessage
{
public:
    virtual ~IARVMessage() = default;

    // The recycled blocks described above; sized delete is given the
    // dynamic type's size through the virtual destructor.
    static void* operator new(std::size_t aSize);
    static void operator delete(void* aBlock, std::size_t aSize) noexcept;

    // Replays the stored callback onto the plugged-in entity manager; without
    // one the callback is dropped.
    virtual void process() = 0;
};

namespace Detail
{
    class StreamCopy
    {
    public:
        // Copies up to this many bytes inside the record; longer data gets a
        // buffer of exactly its length. A movement or a short method call
        // takes a few dozen bytes.
        static constexpr int InlineBytes = 64;

        // Takes every remaining byte of aSource.
        explicit StreamCopy(BinaryIStream& aSource)
            : mLength(std::max(aSource.remainingLength(), 0)),
              mHeap(mLength > InlineBytes ? std::make_unique<char[]>(static_cast<std::size_t>(mLength)) : nullptr),
              mStream(mHeap != nullptr ? mHeap.get() : mInline, mLength)
        {
            const void* bytes = aSource.retrieve(aSource.remainingLength());
            if (mLength > 0)
                std::memcpy(mHeap != nullptr ? mHeap.get() : mInline, bytes, static_cast<std::size_t>(mLength));
        }
        // The stream reads the copy in place.
        StreamCopy(const StreamCopy&) = delete;
        StreamCopy& operator=(const StreamCopy&) = delete;

        BinaryIStream& stream() { return mStream; }

    private:
        int mLength;
        std::unique_ptr<char[]> mHeap;
        char mInline[InlineBytes];
        MemoryIStream mStream;
    };

    // A stored argument as the manager's operation takes it.
    template <class Stored>
    Stored& asArgument(Stored& aStored)
    {
        return aStored;
    }
    inline BinaryIStream& asArgument(StreamCopy& aStored)
    {
        return aStored.stream();
    }

    template <auto Replay, class... Stored>
    class ARVMessageRecord final : public IARVMessage
    {
    public:
        template <class... Arguments>
        explicit ARVMessageRecord(Arguments&&... aArguments) : mArguments(std::forward<Arguments>(aArguments)...)
        {
        }

        void process() override
        {
            IARVEntityManager* manager = IARVEntityManager::GetInstance();
            if (manager == nullptr)
                return;
            std::apply([manager](Stored&... aStored) { std::invoke(Replay, *manager, asArgument(aStored)...); },
                       mArguments);
        }

        const std::tuple<Stored...>& arguments() const { return mArguments; }

    private:
        std::tuple<Stored...> mArguments;
    };
}
