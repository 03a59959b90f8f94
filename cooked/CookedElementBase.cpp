#include "cooked/CookedElementBase.h"

#include <algorithm>
#include <iterator>

CookedElementBase::~CookedElementBase() = default;

bool CookedElementBase::loadFromStream(std::unique_ptr<std::istream> aStream, CookedElementBase& aElement)
{
    if (aStream == nullptr)
        return false;
    aElement.mSourceStream = std::move(aStream);
    std::istream& stream = *aElement.mSourceStream;
    const std::istream::pos_type start = stream.tellg();
    const auto restore = [&] {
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

std::ostream& CookedElementBase::writeSource(std::ostream& aOut, CookedElementBase& aElement)
{
    if (aElement.mSourceStream == nullptr)
        return aOut;
    std::istreambuf_iterator<char> begin(*aElement.mSourceStream);
    std::copy(begin, std::istreambuf_iterator<char>(), std::ostreambuf_iterator<char>(aOut));
    aElement.mSourceStream.reset();
    return aOut;
}
