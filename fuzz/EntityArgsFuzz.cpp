// Reads the input as the argument bytes of every method of the sample entity
// definitions, as the incoming receiver does, and writes what was read back
// out as the outgoing sender would. Nothing may crash, loop or allocate
// beyond the input; a read that did not fail must write bytes that read
// back to the same bytes.
#include "net/EntityDescriptionMap.h"
#include "platform/server/MemoryIStream.h"
#include "platform/server/MemoryOStream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    const EntityDescriptionMap* gDefinitions = nullptr;

    void readArguments(const MethodDescription& aMethod, DataType::PropertyTree& aTree, BinaryIStream& aStream)
    {
        for (std::size_t i = 0; i < aMethod.argumentTypes().size(); ++i)
            aMethod.argumentTypes()[i]->readProperty(aTree, aMethod.argumentNames()[i], aStream);
    }

    void writeArguments(const MethodDescription& aMethod, const DataType::PropertyTree& aTree, MemoryOStream& aStream)
    {
        for (std::size_t i = 0; i < aMethod.argumentTypes().size(); ++i)
            aMethod.argumentTypes()[i]->writeProperty(aStream, aTree, aMethod.argumentNames()[i]);
    }

    void exercise(const MethodDescription& aMethod, const std::uint8_t* aData, std::size_t aSize)
    {
        MemoryIStream input(aData, static_cast<int>(aSize));
        DataType::PropertyTree arguments;
        readArguments(aMethod, arguments, input);
        MemoryOStream written;
        writeArguments(aMethod, arguments, written);
        if (input.error())
            return;

        DataType::PropertyTree again;
        readArguments(aMethod, again, written);
        MemoryOStream rewritten;
        writeArguments(aMethod, again, rewritten);
        if (written.error() || rewritten.size() != written.size() ||
            std::memcmp(rewritten.data(), written.data(), static_cast<std::size_t>(written.size())) != 0)
        {
            std::fprintf(stderr, "%s: the written arguments do not read back the same\n", aMethod.name().c_str());
            std::abort();
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const BWResource resource(ARV_CONTENT_DIR "/Res");
    static EntityDescriptionMap definitions;
    std::string error;
    const DataSectionPtr entities = resource.openSection(EntityDescriptionMap::EntitiesFile, error);
    if (!entities || !definitions.parse(entities, resource, error))
    {
        std::fprintf(stderr, "The sample entity definitions do not load: %s\n", error.c_str());
        std::abort();
    }
    gDefinitions = &definitions;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    // Messages are far below this; it keeps the stream's int length exact.
    if (aSize > (1u << 20))
        return 0;
    for (std::int32_t index = 0; index < gDefinitions->size(); ++index)
    {
        const EntityDescription& description = *gDefinitions->description(index);
        for (const EntityDescription::Methods* methods :
             {&description.clientMethods(), &description.baseMethods(), &description.cellMethods()})
            for (std::int32_t i = 0; i < methods->size(); ++i)
                exercise(*methods->method(i), aData, aSize);
    }
    return 0;
}
