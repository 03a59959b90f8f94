// A BinaryIStream over bytes that someone else owns (a message payload in a
// packet); the bytes must outlive the stream.
#pragma once

#include "platform/server/BinaryIStream.h"

class MemoryIStream : public BinaryIStream
{
public:
    MemoryIStream(const void* aData, int aLength) : mCursor(static_cast<const char*>(aData)), mRemaining(aLength < 0 ? 0 : aLength) {}

    int remainingLength() const override { return mRemaining; }

protected:
    const void* doRetrieve(int aBytes) override
    {
        const char* at = mCursor;
        mCursor += aBytes;
        mRemaining -= aBytes;
        return at;
    }

private:
    const char* mCursor;
    int mRemaining;
};
