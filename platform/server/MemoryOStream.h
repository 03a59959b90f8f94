// A growable memory buffer that is written as a BinaryOStream and read back
// as a BinaryIStream: held copies of message data, test fixtures.
//
// Writes append at the end; reads consume from the front. Single-threaded.
#pragma once

#include "platform/server/BinaryIStream.h"
#include "platform/server/BinaryOStream.h"

#include <vector>

class MemoryOStream : public BinaryOStream, public BinaryIStream
{
public:
    // aCapacity: bytes to reserve up front (the buffer grows past it).
    explicit MemoryOStream(int aCapacity = 64);

    void* reserve(int aBytes) override;
    int remainingLength() const override { return static_cast<int>(mBuffer.size()) - mRead; }

    // Everything written, from the first byte (whatever has been read).
    const char* data() const { return mBuffer.data(); }
    int size() const { return static_cast<int>(mBuffer.size()); }
    // Reads again from the first byte.
    void rewind() { mRead = 0; }
    // Drops the contents (the capacity stays).
    void reset();

    // A failed write or a failed read.
    bool error() const { return BinaryOStream::error() || BinaryIStream::error(); }

protected:
    const void* doRetrieve(int aBytes) override;

private:
    std::vector<char> mBuffer;
    int mRead = 0;
};
