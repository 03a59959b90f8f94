/*
 * Reads the world's map files whole into memory and compares two such readings by name and
 * content. Both steps hold the same map through a shared pointer: the first fills it when it runs,
 * so it must run before the second, which reads the folder again.
 */
#include "tools/autoedit/UneditedFilesSteps.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Autoedit
{
    namespace
    {
        FMapFileBytes Read()
        {
            FMapFileBytes files;
            std::error_code error;
            // A folder that cannot be opened sets the error code instead of throwing and gives no
            // entries, so the result is empty.
            for (const auto& entry : std::filesystem::directory_iterator(World(), error))
                if (entry.path().extension() == ".umap")
                {
                    std::ifstream stream(entry.path(), std::ios::binary);
                    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(stream), {});
                }
            return files;
        }
    }

    FStep MapFilesNoted(const std::shared_ptr<FMapFileBytes>& aFiles)
    {
        return {"map_files_noted",
                [aFiles](WxEditorFrame&, std::string& aWhy) {
                    *aFiles = Read();
                    // Without this check an empty folder would pass the later comparison with
                    // nothing compared.
                    return Check(!aFiles->empty(), aWhy, "the world has no map files");
                },
                false};
    }

    FStep MapFilesKept(const std::shared_ptr<FMapFileBytes>& aFiles)
    {
        return {"map_files_kept",
                [aFiles](WxEditorFrame&, std::string& aWhy) {
                    const FMapFileBytes now = Read();
                    std::string changed;
                    for (const auto& [name, bytes] : *aFiles)
                        if (auto it = now.find(name); it == now.end() || it->second != bytes)
                            changed += " " + name;
                    // The loop walks the noted names, so it finds lost and altered files; an added
                    // one shows in the sizes, such as 3 noted and 4 now.
                    return Check(changed.empty() && now.size() == aFiles->size(), aWhy,
                                 "a save with nothing edited changed map files:" + changed);
                },
                false};
    }
}
