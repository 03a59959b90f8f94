/*
 * Finds the interface's files on disk and hands their bytes to the GUI library. The constructor
 * walks the root folders and files each known extension into one of nine groups, under the file's
 * name without its extension; the first file found under a name keeps it. Loading and listing then
 * go by this index and do not search the folders again. The buffer that loadRawDataContainer
 * allocates is given back through unloadRawDataContainer.
 */
#include "ui/resources/ARVResourceProvider.h"

#include "common/DRXString.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnLog.h"

#include <CEGUI/Exceptions.h>

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace CEGUI
{
    const String ARVResourceProvider::FontGroup("font");
    const String ARVResourceProvider::ImagesetGroup("imageset");
    const String ARVResourceProvider::LayoutGroup("layout");
    const String ARVResourceProvider::LookNFeelGroup("looknfeel");
    const String ARVResourceProvider::LuaGroup("lua");
    const String ARVResourceProvider::SchemeGroup("scheme");
    const String ARVResourceProvider::TocGroup("toc");
    const String ARVResourceProvider::XmlGroup("xml");
    const String ARVResourceProvider::CursorGroup("cur");

    namespace
    {
        String ToGUI(const std::wstring& aText)
        {
            // The cast picks the String constructor that decodes UTF-8; the one for plain char
            // takes each byte as a character of its own.
            return String(reinterpret_cast<const utf8*>(DRX::narrow(aText).c_str()));
        }

        std::string Narrow(const std::wstring& aText)
        {
            return DRX::narrow(aText);
        }
    }

    ARVResourceProvider::ARVResourceProvider(const std::wstring& aRoot)
        : ARVResourceProvider(std::vector<std::wstring>{aRoot})
    {
    }

    ARVResourceProvider::ARVResourceProvider(const std::vector<std::wstring>& aRoots)
    {
        // Used in two ways: the scan looks up file extensions in it, and groupIndex looks up group
        // names, so each group constant above has to be a key here. Extensions may share a group,
        // as "ttf" and "otf" do with "font".
        d_groupOfExtension = {{"font", 0}, {"ttf", 0}, {"otf", 0}, {"imageset", 1}, {"layout", 2}, {"looknfeel", 3}, {"lua", 4},
                              {"scheme", 5}, {"toc", 6}, {"xml", 7},     {"cur", 8},    {"ani", 8}};
        // The order of the roots matters: a file from an earlier root is kept over one of the same
        // name and group from a later root.
        for (const std::wstring& root : aRoots)
            scan(root);
    }

    ARVResourceProvider::~ARVResourceProvider()
    {
        for (FileMap& files : d_files)
            files.clear();
        d_groupOfExtension.clear();
    }

    void ARVResourceProvider::scan(const std::wstring& aFolder)
    {
        // A folder reached again (through a link back to a parent, or two
        // links to one folder) is not walked again: each is walked once.
        struct stat status{};
        // stat follows links, so device and inode identify the real folder whatever path led to
        // it. If stat fails, nothing is recorded and the listing below is still tried.
        if (::stat(std::filesystem::path(aFolder).c_str(), &status) == 0 &&
            !d_visited.emplace(status.st_dev, status.st_ino).second)
        {
            warn("Interface: folder " + Narrow(aFolder) + " was walked already (a link leads back to it); skipped");
            return;
        }
        std::error_code error;
        // Subfolders are collected and walked after the loop, so this folder's iterator is closed
        // before the recursion opens another.
        std::vector<std::wstring> folders, files;
        for (std::filesystem::directory_iterator entry(aFolder, error), end; !error && entry != end;
             entry.increment(error))
        {
            // The increment sets the error anew, so an entry whose kind cannot be read counts as a
            // file and does not end the listing.
            if (entry->is_directory(error))
                folders.push_back(entry->path().wstring());
            else
                files.push_back(entry->path().wstring());
        }
        // A listing that broke off is reported, but the entries gathered until then are still
        // used.
        if (error)
            warn("Interface: cannot list " + Narrow(aFolder) + ": " + error.message());
        // The file system's order is no order at all: sorted, so that which
        // of two duplicates serves does not change from run to run.
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        // Subfolders go before the folder's own files: with "a/Main.layout" and "Main.layout"
        // under one root, the one in "a" serves.
        for (const std::wstring& folder : folders)
            scan(folder);
        for (const std::wstring& path : files)
            file(path);
    }

    void ARVResourceProvider::warn(std::string aMessage)
    {
        // Counts each warning, also those that are not logged, so the number in the message is the
        // true total so far.
        ++d_warnings;
        if (appLogRepeat(d_warnings, ListedWarnings))
            debugf("Warning", "%s (%zu warning(s) from the interface scan so far)", aMessage.c_str(), d_warnings);
    }

    void ARVResourceProvider::file(const std::wstring& aPath)
    {
        const std::size_t slash = aPath.find_last_of(L"/\\");
        const std::wstring name = slash == std::wstring::npos ? aPath : aPath.substr(slash + 1);
        // Only the last dot separates the extension: "Main.v2.layout" gives the base "Main.v2" and
        // the extension "layout".
        const std::size_t dot = name.rfind(L'.');
        const std::wstring base = dot == std::wstring::npos ? name : name.substr(0, dot);
        const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
        const auto group = d_groupOfExtension.find(ToGUI(extension));
        // Files of other kinds may lie in the folders; they are passed over without a warning.
        if (group == d_groupOfExtension.end())
            return;
        FileMap& files = d_files[group->second];
        // emplace leaves an existing entry as it is. "Arrow.ani" and "Arrow.cur" in one folder
        // both want "Arrow" in group 8; sorting puts the .ani first, so it serves and the other is
        // reported.
        const auto [entry, inserted] = files.emplace(ToGUI(base), aPath);
        if (inserted)
            return;
        std::string message = "Interface: File " + Narrow(aPath) + " will not be used, because " +
                              Narrow(entry->second) + " exists.";
        // warn takes its own copy, so the message can still be moved into the list below. That
        // list stops at ListedWarnings entries, while the count goes on.
        warn(message);
        if (d_collisions.size() < ListedWarnings)
            d_collisions.push_back(std::move(message));
    }

    std::size_t ARVResourceProvider::groupIndex(const String& aGroup) const
    {
        const auto group = d_groupOfExtension.find(aGroup);
        if (group == d_groupOfExtension.end())
            CEGUI_THROW(InvalidRequestException("ARVResourceProvider: Unknown resource group '" + aGroup +
                                                "' specified"));
        return group->second;
    }

    const ARVResourceProvider::FileMap& ARVResourceProvider::getGroupFiles(const String& aGroup) const
    {
        return d_files[groupIndex(aGroup)];
    }

    std::wstring ARVResourceProvider::getFilePath(const String& aFileName, const String& aGroup) const
    {
        const FileMap& files = d_files[groupIndex(aGroup)];
        // The extension is dropped as in the scan, so "Main.layout" and "Main" find the same file.
        // A base with a dot in it needs its extension: "Main.v2" alone would be looked up as
        // "Main".
        const String::size_type dot = aFileName.rfind('.');
        const String key = dot == String::npos ? aFileName : aFileName.substr(0, dot);
        const auto found = files.find(key);
        if (found == files.end())
            CEGUI_THROW(InvalidRequestException("ARVResourceProvider: '" + aFileName + "' does not exist in group " +
                                                aGroup));
        return found->second;
    }

    void ARVResourceProvider::loadRawDataContainer(const String& aFileName, RawDataContainer& aOutput,
                                                   const String& aResourceGroup)
    {
        // The library's own default group is empty; the interface names one
        // for every kind of file it loads.
        const std::wstring path = getFilePath(aFileName, aResourceGroup);
        // Read straight into the buffer handed to the library, with room for
        // the terminating zero its parsers expect.
        std::unique_ptr<uint8[]> buffer;
        std::size_t size = 0;
        std::string reason;
        const EFileRead read = appReadBoundedFile(
            Narrow(path), MaxInterfaceFileBytes,
            [&](std::size_t aCapacity, std::size_t aKept) {
                // The extra byte is for the terminating zero and is not part of the capacity
                // reported. On the first call there is no old buffer to copy from; later calls
                // carry over the bytes read so far.
                auto grown = std::make_unique_for_overwrite<uint8[]>(aCapacity + 1);
                if (aKept != 0)
                    std::copy_n(buffer.get(), aKept, grown.get());
                buffer = std::move(grown);
                return reinterpret_cast<char*>(buffer.get());
            },
            size, reason);
        if (read != EFileRead::Read)
        {
            // The index dates from the scan, so a file may have been deleted since.
            const std::string why = read == EFileRead::Missing ? std::string("it is gone") : reason;
            debugf("Warning", "Interface: file %s refused: %s", Narrow(path).c_str(), why.c_str());
            // Thrown before the container is touched; the buffer read so far is freed by its
            // unique pointer.
            CEGUI_THROW(FileIOException("ARVResourceProvider::load() - Problem reading '" + ToGUI(path) +
                                        "': " + String(why.c_str())));
        }
        // The zero lies behind the data and is not counted: a file of 10 bytes is handed over with
        // size 10, and its eleventh byte is 0.
        buffer[size] = 0;
        // From here the container holds the only pointer to the buffer.
        aOutput.setData(buffer.release());
        aOutput.setSize(size);
    }

    void ARVResourceProvider::unloadRawDataContainer(RawDataContainer& aData)
    {
        // The array form matches the allocation in loadRawDataContainer. The pointer is cleared
        // afterwards so that the container does not free the buffer a second time.
        delete[] aData.getDataPtr();
        aData.setData(nullptr);
        aData.setSize(0);
    }

    size_t ARVResourceProvider::getResourceGroupFileNames(std::vector<String>& aNames, const String& aPattern,
                                                          const String& aResourceGroup)
    {
        size_t count = 0;
        for (const auto& [base, path] : d_files[groupIndex(aResourceGroup)])
        {
            // The pattern is matched against the file name with its extension, as in "*.layout",
            // so the name is taken from the path and not from the key. Duplicates turned away by
            // the scan are not listed.
            const std::size_t slash = path.find_last_of(L"/\\");
            const String name = ToGUI(slash == std::wstring::npos ? path : path.substr(slash + 1));
            if (fnmatch(aPattern.c_str(), name.c_str(), 0) == 0)
            {
                // Names are added to what the caller's list already holds; the count covers only
                // those added here.
                aNames.push_back(name);
                ++count;
            }
        }
        return count;
    }
}
