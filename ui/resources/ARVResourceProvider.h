// The GUI library's resource provider for the whole interface.
//
// At construction it walks its folders once (the interface folder first,
// then the skin's folders) and files every GUI data file under the group its
// extension gives, keyed by its base name; afterwards files are asked for by
// bare name and group, wherever they lie below the folders. A base name may
// occur once per group: a second file with the same base name in a group is
// reported ("Interface: File <second> will not be used, because <first>
// exists.") and left out, and the first one serves.
//
// Game thread only.
#pragma once

#include <CEGUI/ResourceProvider.h>
#include <CEGUI/String.h>

#include <array>
#include <map>
#include <set>
#include <sys/types.h>
#include <string>
#include <vector>

namespace CEGUI
{
    class ARVResourceProvider : public ResourceProvider
    {
    public:
        using FileMap = std::map<String, std::wstring>;
        static constexpr std::size_t GroupCount = 9;

        // The names the rest of the interface uses for the nine groups.
        static const String FontGroup, ImagesetGroup, LayoutGroup, LookNFeelGroup, LuaGroup, SchemeGroup, TocGroup,
            XmlGroup, CursorGroup;

        explicit ARVResourceProvider(const std::wstring& aRoot);
        explicit ARVResourceProvider(const std::vector<std::wstring>& aRoots);
        ~ARVResourceProvider() override;

        void loadRawDataContainer(const String& aFileName, RawDataContainer& aOutput,
                                  const String& aResourceGroup) override;
        void unloadRawDataContainer(RawDataContainer& aData) override;
        size_t getResourceGroupFileNames(std::vector<String>& aNames, const String& aPattern,
                                         const String& aResourceGroup) override;

        // The files of a group; InvalidRequestException for an unknown group.
        const FileMap& getGroupFiles(const String& aGroup) const;
        // The full path of a file (its extension is not used); exceptions as
        // the messages say.
        std::wstring getFilePath(const String& aFileName, const String& aGroup) const;
        // The duplicates found at construction, one message each (the first
        // ListedWarnings of them).
        const std::vector<std::string>& getCollisions() const { return d_collisions; }

        // An interface file larger than this is refused unread: the largest
        // the interface or the skins hold are well under a megabyte.
        static constexpr std::size_t MaxInterfaceFileBytes = 16u << 20;
        // Warnings of one scan logged one by one (later ones at powers of
        // two) and duplicates kept for getCollisions.
        static constexpr std::size_t ListedWarnings = 20;

    private:
        void scan(const std::wstring& aFolder);
        void file(const std::wstring& aPath);
        void warn(std::string aMessage);
        std::size_t groupIndex(const String& aGroup) const;

        std::map<String, std::size_t> d_groupOfExtension;
        std::array<FileMap, GroupCount> d_files;
        std::vector<std::string> d_collisions;
        std::set<std::pair<dev_t, ino_t>> d_visited;
        std::size_t d_warnings = 0;
    };
}
