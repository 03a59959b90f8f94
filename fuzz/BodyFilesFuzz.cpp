// Arbitrary bytes as a body set file and as a body component file: nothing
// may crash, and what reads, written out and read again, must give the same
// text. The files go to a scratch content folder of the run.
#include "player/appearance/BodySetWriter.h"

#include "platform/engine/UnObjectPath.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
    // The run's scratch folder, removed when the run ends.
    struct FScratch
    {
        FScratch() : Folder(std::filesystem::temp_directory_path() / ("arv_fuzz_bodies_" + std::to_string(::getpid())))
        {
            std::filesystem::create_directories(Folder / "Fuzz");
            FObjectPath::SetContentRoot(Folder);
        }
        ~FScratch()
        {
            std::error_code error;
            std::filesystem::remove_all(Folder, error);
        }
        std::filesystem::path Folder;
    };

    const std::filesystem::path& Root()
    {
        static const FScratch scratch;
        return scratch.Folder;
    }

    void Write(const char* aFile, const std::string& aText)
    {
        std::ofstream(Root() / "Fuzz" / aFile, std::ios::binary | std::ios::trunc) << aText;
    }

    template <class T, class Load, class WriteText>
    void RoundTrip(const std::string& aText, const char* aExtension, Load aLoad, WriteText aWrite)
    {
        appResetBodySets();
        Write((std::string("In") + aExtension).c_str(), aText);
        std::wstring error;
        T* read = aLoad(L"Fuzz.In", error);
        if (read == nullptr)
            return;
        const std::string written = aWrite(*read);
        Write((std::string("Again") + aExtension).c_str(), written);
        T* again = aLoad(L"Fuzz.Again", error);
        if (again == nullptr || aWrite(*again) != written)
            std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    RoundTrip<UBodySet>(text, ".bodyset", &appLoadBodySet, &appWriteBodySet);
    RoundTrip<UBodyComponent>(text, ".bodycomponent", &appLoadBodyComponent, &appWriteBodyComponent);
    appResetBodySets();
    UObject::CollectGarbage();
    return 0;
}
