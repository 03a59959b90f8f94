#include "net/EntityMethods.h"

std::int32_t EntityMethods::firstSubIndexedId(std::int32_t aExposedCount)
{
    return 62 - (aExposedCount + 192) / 255;
}

const MethodDescription* EntityMethods::find(std::string_view aName) const
{
    const auto found = mByName.find(aName);
    return found == mByName.end() ? nullptr : &mMethods[static_cast<std::size_t>(found->second)];
}

const MethodDescription* EntityMethods::method(std::int32_t aIndex) const
{
    return aIndex >= 0 && aIndex < size() ? &mMethods[static_cast<std::size_t>(aIndex)] : nullptr;
}

const MethodDescription* EntityMethods::exposedMethod(std::int32_t aExposedIndex) const
{
    return aExposedIndex >= 0 && aExposedIndex < mExposedCount ? mExposed[static_cast<std::size_t>(aExposedIndex)]
                                                               : nullptr;
}

std::int32_t EntityMethods::exposedIndexOf(std::int32_t aMessageId, std::int32_t aSubIndex) const
{
    const std::int32_t first = firstSubIndexedId(mExposedCount);
    std::int32_t index = -1;
    if (aMessageId >= 0 && aMessageId < first)
        index = aMessageId;
    else if (aMessageId >= first && aSubIndex >= 0 && aSubIndex < 256)
        index = (aMessageId - first) * 256 + aSubIndex + first;
    return index < mExposedCount ? index : -1;
}

bool EntityMethods::add(const MethodDescription& aMethod)
{
    if (!mByName.try_emplace(aMethod.name(), size()).second)
        return false;
    mMethods.push_back(aMethod);
    return true;
}

bool EntityMethods::finish()
{
    mExposed.clear();
    for (MethodDescription& method : mMethods)
        if (method.isExposed())
            mExposed.push_back(&method);
    if (mExposed.size() > static_cast<std::size_t>(MaxExposedMethods))
        return false;
    mExposedCount = static_cast<std::int32_t>(mExposed.size());
    const std::int32_t first = firstSubIndexedId(mExposedCount);
    std::int32_t index = 0;
    for (MethodDescription& method : mMethods)
    {
        if (!method.isExposed())
        {
            method.mExposedIndex = method.mMessageId = method.mSubIndex = -1;
            continue;
        }
        method.mExposedIndex = index;
        if (index < first)
        {
            method.mMessageId = index;
            method.mSubIndex = -1;
        }
        else
        {
            method.mMessageId = first + (index - first) / 256;
            method.mSubIndex = (index - first) % 256;
        }
        ++index;
    }
    return true;
}

void EntityMethods::addToMD5(MD5& aDigest) const
{
    aDigest.appendUint32(static_cast<std::uint32_t>(mMethods.size()));
    for (const MethodDescription& method : mMethods)
        method.addToMD5(aDigest);
}

std::int32_t DecodeExposedMethodIndex(std::int32_t aMessageId, std::int32_t aExposedCount, BinaryIStream& aStream)
{
    const std::int32_t first = EntityMethods::firstSubIndexedId(aExposedCount);
    if (aMessageId < first)
        return aMessageId;
    std::uint8_t subIndex = 0;
    aStream >> subIndex;
    return (aMessageId - first) * 256 + subIndex + first;
}
