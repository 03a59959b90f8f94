/*
 * Loads an element from a stream it then owns, and later gives up that stream's bytes.
 * loadFromStream rewinds after reading so that takeSource can return the same record again in raw
 * form.
 */
#include "cooked/CookedElementBase.h"

#include <algorithm>
#include <iterator>
#include <sstream>

CookedElementBase::~CookedElementBase() = default;

bool CookedElementBase::loadFromStream(std::unique_ptr<std::istream> aStream, CookedElementBase& aElement)
{
    if (aStream == nullptr)
        return false;
    aElement.mSourceStream = std::move(aStream);
    std::istream& stream = *aElement.mSourceStream;
    const std::istream::pos_type start = stream.tellg();
    const auto restore = [&] {
        // The error state goes first, because seekg does nothing on a stream whose fail bit is
        // set.
        stream.clear();
        stream.seekg(start);
    };
    bool loaded = false;
    try
    {
        loaded = aElement.load(stream);
    }
    catch (...)
    {
        restore();
        throw;
    }
    restore();
    return loaded;
}

std::string CookedElementBase::takeSource(CookedElementBase& aElement)
{
    // Moving the pointer out empties the element's source, so a second call returns an empty
    // string.
    const std::unique_ptr<std::istream> source = std::move(aElement.mSourceStream);
    if (source == nullptr)
        return {};
    // The network's records come in string streams: their bytes are moved
    // out, not copied a character at a time.
    if (auto* buffer = dynamic_cast<std::stringbuf*>(source->rdbuf()); buffer != nullptr && source->good())
    {
        if (const std::streamoff at = source->tellg(); at >= 0)
        {
            // str() returns the whole buffer, so the part before the read position is cut off: 10
            // bytes at position 4 leave the last 6.
            std::string bytes = std::move(*buffer).str();
            bytes.erase(0, std::min(static_cast<std::size_t>(at), bytes.size()));
            return bytes;
        }
    }
    return std::string(std::istreambuf_iterator<char>(*source), std::istreambuf_iterator<char>());
}
