/*
 * Reads and replaces whole document files, and maps positions in a document's text to line
 * numbers. The constructor of SoapDocumentText scans the text once and records start tags and line
 * starts, which the line lookups then search. For a parse, attach comes first, then the gSOAP
 * read, and after a failure failureLine and describeFailure, while the soap context still holds
 * its buffer state and error.
 */
#include "schemas/gsoap/SoapDocumentFile.h"

#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnFileWrite.h"

#include <stdsoap2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

namespace DRX
{
    EFileRead readDocumentFile(const std::string& aPath, std::string& aText, std::string& aError, std::size_t aLimit)
    {
        std::string reason;
        const EFileRead read = appReadBoundedFile(aPath, aLimit, aText, reason);
        // Any other result leaves aError as the caller passed it.
        if (read == EFileRead::Missing)
            aError = "does not exist";
        else if (read == EFileRead::Refused)
            aError = "is refused: " + reason;
        return read;
    }

    bool replaceDocumentFile(const std::string& aPath, std::string_view aText, std::string& aError)
    {
        return appReplaceFileContents(aPath, aText, aError);
    }

    SoapDocumentText::SoapDocumentText(std::string aText) : mText(std::move(aText)), mStream(mText)
    {
        // The names stored below are views into mText, so mText must not change or move while they
        // are in use.
        const std::string_view text(mText);
        for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
        {
            const std::string_view rest = text.substr(at);
            std::string_view end;
            if (rest.starts_with("<!--"))
                end = "-->";
            else if (rest.starts_with("<![CDATA["))
                end = "]]>";
            else if (rest.starts_with("<?") || rest.starts_with("<!"))
                end = ">";
            if (!end.empty())
            {
                const std::size_t close = text.find(end, at + 1);
                // An unclosed comment, CDATA section or instruction ends the indexing; tags found
                // before it stay recorded.
                if (close == std::string_view::npos)
                    break;
                // Resuming at the terminator skips any '<' inside the section, so commented-out
                // elements don't count towards an index.
                at = close;
                continue;
            }
            if (rest.size() < 2 || rest[1] == '/')
                continue;
            std::size_t nameEnd = 1;
            while (nameEnd < rest.size() && std::strchr(" \t\r\n/>", rest[nameEnd]) == nullptr)
                ++nameEnd;
            // For <a:b c="1"> nameEnd stops at 4, the name is "a:b", and dropping the prefix
            // leaves "b".
            std::string_view name = rest.substr(1, nameEnd - 1);
            if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            mStartTags.emplace_back(name, at);
            mTagsByName[name].push_back(at);
        }
        for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
            mLineStarts.push_back(at + 1);
    }

    void SoapDocumentText::attach(struct soap& aSoap)
    {
        // An earlier read may have left the fail bit set, and seekg does not move a failed stream.
        mStream.clear();
        mStream.seekg(0);
        aSoap.is = &mStream;
    }

    int SoapDocumentText::failureLine(const struct soap& aSoap) const
    {
        // What the stream has handed out, less what gSOAP still holds unread.
        const std::streamoff handed = mStream.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
        // With 500 bytes handed out, buflen 200 and bufidx 50, 150 are unread and the offset is
        // 350. A negative position counts as the end of the text.
        std::size_t offset = handed < 0 ? mText.size() : static_cast<std::size_t>(handed);
        const std::size_t unread = aSoap.buflen > aSoap.bufidx ? aSoap.buflen - aSoap.bufidx : 0;
        offset = offset > unread ? offset - unread : 0;
        return lineAt(std::min(offset, mText.size()));
    }

    int SoapDocumentText::lineOfElement(std::string_view aLocalName, std::size_t aIndex) const
    {
        const auto tags = mTagsByName.find(aLocalName);
        if (tags == mTagsByName.end() || aIndex >= tags->second.size())
            return 0;
        return lineAt(tags->second[aIndex]);
    }

    std::string SoapDocumentText::describeFailure(struct soap& aSoap)
    {
        const int error = aSoap.error;
        // Fills in the fault string and detail that are read below.
        soap_set_fault(&aSoap);
        std::string text = "XML error " + std::to_string(error);
        if (const char* reason = soap_fault_string(&aSoap))
            text += std::string(": ") + reason;
        if (const char** detail = soap_faultdetail(&aSoap); detail != nullptr && *detail != nullptr)
            text += std::string(" (") + *detail + ")";
        return text;
    }

    int SoapDocumentText::lineAt(std::size_t aOffset) const
    {
        // A line starts after each newline: the lines begun at or before aOffset.
        const auto begun = std::upper_bound(mLineStarts.begin(), mLineStarts.end(), aOffset);
        return 1 + static_cast<int>(begun - mLineStarts.begin());
    }
}
