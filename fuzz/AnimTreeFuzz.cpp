// Arbitrary bytes as an animation tree file: parsed and, when it parses,
// made into objects with the engine's node classes. Nothing may crash; a
// tree that was made, written out and read again must give the same text.
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAnimTreeFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    static const bool ready = [] {
        appRegisterAnimClasses();
        return true;
    }();
    static_cast<void>(ready);
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    FAnimTreeDesc desc;
    std::string error;
    if (!appParseAnimTree(text, "fuzz.animtree", desc, error))
        return 0;
    UAnimTree* tree = appInstantiateAnimTree(desc, nullptr, error);
    if (tree == nullptr)
    {
        UObject::CollectGarbage();
        return 0;
    }
    const std::string written = appWriteAnimTree(*tree);
    FAnimTreeDesc again;
    if (!appParseAnimTree(written, "written.animtree", again, error))
        std::abort();
    UAnimTree* copy = appInstantiateAnimTree(again, nullptr, error);
    if (copy == nullptr || appWriteAnimTree(*copy) != written)
        std::abort();
    // Nothing roots the trees: each run's objects go.
    UObject::CollectGarbage();
    return 0;
}
