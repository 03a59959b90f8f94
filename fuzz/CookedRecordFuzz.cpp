// Reads the input as a cooked record with every element class, as a
// category does with the bytes the server pushed or the archive held.
// Nothing may crash or leak; a failed read leaves nothing behind.
#include "cooked/CookedCategories.h"
#include "net/login/CharCreationDefinition.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    template <class T>
    void load(const std::string& aRecord)
    {
        DRX::RefCountedObj<T> element(new T);
        std::istringstream stream(aRecord);
        element->load(stream);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string record(reinterpret_cast<const char*>(aData), aSize);
#define COOKED_CATEGORY(aId, aElement, aArchive) load<aElement>(record);
#include "cooked/CookedCategories.def"
#undef COOKED_CATEGORY
    std::vector<CharCreationDefinition> definitions;
    std::istringstream stream(record);
    CookedCharCreationProxy::readDefinitions(stream, definitions);
    ARV::InteractionData::forgetAll();
    return 0;
}
