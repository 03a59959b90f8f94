// Arbitrary bytes as a body set file and as a body component file, read
// through their readers from a content folder of the harness's own. Nothing
// may crash; what reads is written, and the written text must read back to
// the same text.
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnObjectPath.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/BodySetWriter.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
    namespace fs = std::filesystem;

    // Kept for the process (never destroyed), so the exit handler can remove it.
    const fs::path& Root()
    {
        static const fs::path* const root = [] {
            auto* folder = new fs::path(fs::temp_directory_path() / ("arv-fuzz-bodies-" + std::to_string(::getpid())));
            fs::create_directories(*folder / "Fuzz" / "Bodies");
            FObjectPath::SetContentRoot(*folder);
            std::atexit([] {
                std::error_code ignored;
                fs::remove_all(Root(), ignored);
            });
            return folder;
        }();
        return *root;
    }

    template <class T>
    void RoundTrip(const std::string& aText, const char* aExtension, T* (*aLoad)(const FString&, std::wstring&),
                   std::string (*aWrite)(const T&))
    {
        std::ofstream(Root() / "Fuzz" / "Bodies" / (std::string("Input") + aExtension), std::ios::binary) << aText;
        std::wstring error;
        appResetBodySets();
        const T* read = aLoad(L"Fuzz.Bodies.Input", error);
        if (read == nullptr)
            return;
        const std::string written = aWrite(*read);
        if (!appSaveBodyFile(L"Fuzz.Bodies.Again", aExtension, written, error))
            std::abort();
        const T* again = aLoad(L"Fuzz.Bodies.Again", error);
        if (again == nullptr || aWrite(*again) != written)
            std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    RoundTrip<UBodySet>(text, ".bodyset", &appLoadBodySet, &appWriteBodySet);
    RoundTrip<UBodyComponent>(text, ".bodycomponent", &appLoadBodyComponent, &appWriteBodyComponent);
    // What the run loaded goes before the next.
    appResetBodySets();
    appResetAssets();
    UObject::CollectGarbage();
    return 0;
}
