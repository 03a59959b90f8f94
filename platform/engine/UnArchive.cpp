/*
 * The base archive leaves references untouched, while the collector uses a hash set to append each
 * new object to its list once.
 */
#include "platform/engine/UnArchive.h"

FArchive& FArchive::operator<<(UObject*&)
{
    return *this;
}

FArchiveObjectReferenceCollector::FArchiveObjectReferenceCollector(std::vector<UObject*>* aObjectArray)
    : mObjectArray(aObjectArray)
{
    mIsObjectReferenceCollector = true;
    // Without this, objects already listed would be appended again.
    mSeen.insert(aObjectArray->begin(), aObjectArray->end());
}

FArchive& FArchiveObjectReferenceCollector::operator<<(UObject*& aObject)
{
    if (aObject != nullptr && mSeen.insert(aObject).second)
        mObjectArray->push_back(aObject);
    return *this;
}
