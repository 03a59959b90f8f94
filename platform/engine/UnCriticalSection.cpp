#include "platform/engine/UnCriticalSection.h"

#include <new>

namespace
{
    FSynchronizeFactory& DefaultFactory()
    {
        // Never destroyed: sections may be given back during static destruction.
        static auto* factory = new FSynchronizeFactory;
        return *factory;
    }
}

FSynchronizeFactory* GSynchronizeFactory = &DefaultFactory();

FCriticalSection* FSynchronizeFactory::CreateCriticalSection()
{
    return new (std::nothrow) FCriticalSection;
}

void FSynchronizeFactory::Destroy(FCriticalSection* aSection)
{
    delete aSection;
}
