// IARVMessage: one server callback kept for later, a copy of the callback's
// arguments that replays the callback onto the entity manager.
//
// ARVMessageRecord<Replay, Stored...> is the one implementation: it stores
// each argument as its Stored type and, when processed, calls Replay with
// the plugged-in entity manager and the stored arguments. A data stream is
// stored as a StreamCopy: a memory stream of its own holding every byte the
// incoming stream had left (which consumes that stream), handed to the
// manager as its data stream, so the manager reads the same bytes later.
// Records are made and replayed on the game thread; a record owns what it
// stores and is deleted after its replay.
#pragma once

#include "net/IARVEntityManager.h"
#include "platform/server/MemoryOStream.h"

#include <functional>
#include <tuple>
#include <utility>

class IARVMessage
{
public:
    virtual ~IARVMessage() = default;
    // Replays the stored callback onto the plugged-in entity manager; without
    // one the callback is dropped.
    virtual void process() = 0;
};

namespace Detail
{
    class StreamCopy
    {
    public:
        // Takes every remaining byte of aSource, in one buffer of exactly
        // that length.
        explicit StreamCopy(BinaryIStream& aSource) : mStream(aSource.remainingLength())
        {
            const int length = aSource.remainingLength();
            mStream.addBlob(aSource.retrieve(length), length);
        }
        BinaryIStream& stream() { return mStream; }
        const MemoryOStream& bytes() const { return mStream; }

    private:
        MemoryOStream mStream;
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
