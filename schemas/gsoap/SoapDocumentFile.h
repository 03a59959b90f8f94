// Files of the XML documents read and written through the schema bindings:
// reading one whole (bounded) for a gSOAP read that can name the line where
// it failed, finding the line of the n-th element of a name for checks made
// after the read, and replacing a saved file without ever leaving it half
// written.
//
// The game's own files and the player's saved state are small; a file past
// MaxDocumentBytes is refused rather than read. Thread-safe: no shared state.
#pragma once

#include "platform/engine/UnFileRead.h"

#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

struct soap;

namespace DRX
{
    // 4 MiB: many times the largest declaration file the game ships.
    inline constexpr std::size_t MaxDocumentBytes = 4u << 20;

    // The whole file into aText through the bounded reader (appReadBoundedFile):
    // unless Read, a reason in aError ("does not exist", "is refused: not a
    // regular file", ...) to follow the file's name.
    EFileRead readDocumentFile(const std::string& aPath, std::string& aText, std::string& aError,
                          std::size_t aLimit = MaxDocumentBytes);

    // Writes aText to a new file in aPath's folder, flushes it to the disk and
    // renames it over aPath, so that aPath holds either the old or the new
    // text whatever happens meanwhile. False with a reason in aError; the old
    // file is then untouched and no temporary file is left.
    bool replaceDocumentFile(const std::string& aPath, std::string_view aText, std::string& aError);

    // One document held in memory for a gSOAP read from it.
    class SoapDocumentText
    {
    public:
        explicit SoapDocumentText(std::string aText);

        // Points aSoap's input at the start of the text; call before
        // soap_begin_recv. The text must outlive the read.
        void attach(struct soap& aSoap);
        // The 1-based line of the byte where the read stopped (the failure
        // point after a failed read).
        int failureLine(const struct soap& aSoap) const;
        // The 1-based line of the aIndex-th (from 0) start tag whose local
        // name is aLocalName, in document order; 0 when there is none.
        // Comments, processing instructions and CDATA are skipped.
        int lineOfElement(std::string_view aLocalName, std::size_t aIndex) const;
        // The gSOAP failure of a read as text ("<error>: <detail>").
        static std::string describeFailure(struct soap& aSoap);

        const std::string& text() const { return mText; }
        // Every start tag in document order: its local name and byte offset.
        const std::vector<std::pair<std::string_view, std::size_t>>& startTags() const { return mStartTags; }

    private:
        int lineAt(std::size_t aOffset) const;

        std::string mText;
        std::istringstream mStream;
        // Start tags in document order: local name, byte offset.
        std::vector<std::pair<std::string_view, std::size_t>> mStartTags;
        // Indexed once, so that naming the line of every element of a large
        // file stays linear: the byte offset of each line after the first,
        // and the offsets of the start tags of each local name.
        std::vector<std::size_t> mLineStarts;
        std::map<std::string_view, std::vector<std::size_t>, std::less<>> mTagsByName;
    };
}
