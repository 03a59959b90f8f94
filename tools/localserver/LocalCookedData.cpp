/*
 * Serves numbered records from a folder tree to a client and keeps a version number for each
 * category. A request enters through answer(), which goes by the method's name to version() or
 * record() and appends either a client method call or a raw proxy data message to the caller's
 * bundle. charDefinition() and maxStack() read through the same record() and pick attributes out
 * of the text with regular expressions. The folder path is the only member state and nothing read
 * is kept, so a changed file shows at the next call.
 */
#include "tools/localserver/LocalCookedData.h"

#include "common/DRXLog.h"
#include "net/EntityDescription.h"
#include "platform/server/MercuryBundle.h"
#include "platform/server/ServerProtocol.h"
#include "tools/localserver/LocalWorld.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
    const log4cxx::LoggerPtr& logger()
    {
        static const log4cxx::LoggerPtr cooked = log4cxx::Logger::getLogger("drx.localserver");
        return cooked;
    }

    // Both ends count: 0 and 20 pass, -1 and 21 do not. record() and BumpVersion() ask this before
    // the id becomes part of a path.
    bool knownCategory(std::int32_t aCategory)
    {
        return aCategory >= 0 && aCategory <= LocalCookedData::MaxCategoryId;
    }

    // The first line alone counts, and all of it must be one decimal 32-bit number: "12" gives 12,
    // while "12a", " 12", an empty line or a number out of range gives nothing.
    std::optional<std::int32_t> readVersion(const fs::path& aFile)
    {
        std::ifstream in(aFile);
        std::string text;
        if (!in || !std::getline(in, text))
            return std::nullopt;
        // A file saved with Windows line ends leaves a carriage return here, which would fail the
        // whole-line check below.
        while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character that is no digit without reporting an error, so
        // comparing the end is what turns "12a" away.
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    // Writes only the head of a method call; the caller must append the arguments next, before any
    // other message. The second byte goes out only for a method that has a sub-index.
    void startCall(Mercury::Bundle& aBundle, EntityID aId, const MethodDescription& aMethod)
    {
        aBundle.startMessage(ClientInterface::entityMethod);
        aBundle << aId << static_cast<std::uint8_t>(aMethod.messageId());
        if (aMethod.subIndex() >= 0)
            aBundle << static_cast<std::uint8_t>(aMethod.subIndex());
    }

    // The client method aName of aEntity with aArguments by name; false when
    // the entity has no such method.
    bool sendCall(Mercury::Bundle& aBundle, const LocalEntity& aEntity, std::string_view aName,
                  const DataType::PropertyTree& aArguments)
    {
        // Looked up before anything is written, so a false return leaves the bundle as it was.
        const MethodDescription* method = aEntity.description->clientMethods().find(aName);
        if (method == nullptr)
            return false;
        startCall(aBundle, aEntity.id, *method);
        // The order is the method's declared one, whatever order the tree was filled in.
        for (std::size_t i = 0; i < method->argumentNames().size(); ++i)
            method->argumentTypes()[i]->writeProperty(aBundle, aArguments, method->argumentNames()[i]);
        return true;
    }

    // Shifting makes the result independent of the host's byte order: 7 becomes the bytes 07 00 00
    // 00, and -1 becomes four FF bytes.
    void putInt32LE(std::string& aOut, std::int32_t aValue)
    {
        const auto bits = static_cast<std::uint32_t>(aValue);
        for (int i = 0; i < 4; ++i)
            aOut.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFu));
    }
}

std::int32_t LocalCookedData::version(std::int32_t aCategory) const
{
    return readVersion(mFolder / std::to_string(aCategory) / "Version").value_or(1);
}

std::optional<std::string> LocalCookedData::record(std::int32_t aCategory, std::int32_t aKey) const
{
    if (!knownCategory(aCategory))
        return std::nullopt;
    const fs::path file = mFolder / std::to_string(aCategory) / (std::to_string(aKey) + ".xml");
    std::error_code error;
    // The overload with an error code reports a missing file without throwing. Measuring first
    // keeps an oversized file out of memory; a record of exactly MaxRecordBytes still passes, and
    // an empty one counts as missing.
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size == 0 || size > MaxRecordBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in)
        return std::nullopt;
    return bytes.str();
}

// Walks the "Defs" tags in order and returns the first that has the wanted id and all three
// numbers; a tag with the id but without one of them is passed over and the search goes on.
std::optional<LocalCookedData::CharDefinition> LocalCookedData::charDefinition(std::int32_t aCharDefId) const
{
    const std::optional<std::string> text = record(CharCreationCategory, 1);
    if (!text)
        return std::nullopt;
    // One "Defs" start tag at a time; the record is bounded by MaxRecordBytes.
    static const std::regex defs(R"(<Defs\b[^>]*>)");
    static const std::regex inner(R"(<(VisualGroups|Choices)\b[^>]*>)");
    // Nine digits at most, so neither stol nor the cast to 32 bits can overflow; a longer number
    // does not match. On false, aValue keeps what it held.
    const auto number = [](const std::string& aTag, const char* aName, std::int32_t& aValue) {
        const std::regex attribute(std::string("\\b") + aName + R"re(\s*=\s*"(-?\d{1,9})")re");
        std::smatch match;
        if (!std::regex_search(aTag, match, attribute))
            return false;
        aValue = static_cast<std::int32_t>(std::stol(match[1].str()));
        return true;
    };
    const auto textAttribute = [](const std::string& aTag, const char* aName) {
        const std::regex attribute(std::string("\\b") + aName + R"re(\s*=\s*"([^"]*)")re");
        std::smatch match;
        return std::regex_search(aTag, match, attribute) ? match[1].str() : std::string();
    };
    for (auto tag = std::sregex_iterator(text->begin(), text->end(), defs); tag != std::sregex_iterator(); ++tag)
    {
        const std::string start = tag->str();
        std::int32_t id = 0;
        CharDefinition definition;
        if (!number(start, "CharDefId", id) || id != aCharDefId || !number(start, "AlignmentId", definition.alignment) ||
            !number(start, "ArchetypeId", definition.archetype) || !number(start, "GenderId", definition.gender))
            continue;
        definition.bodySet = textAttribute(start, "BodySet");
        const std::size_t from = static_cast<std::size_t>(tag->position()) + start.size();
        // Without a closing tag find returns npos, which min cuts to the text's length, so the
        // search then runs to the end of the record.
        const std::size_t end = std::min(text->find("</Defs>", from), text->size());
        for (auto part = std::sregex_iterator(text->begin() + static_cast<std::ptrdiff_t>(from),
                                              text->begin() + static_cast<std::ptrdiff_t>(end), inner);
             part != std::sregex_iterator(); ++part)
        {
            const std::string element = part->str();
            std::int32_t value = 0;
            // Choices are tied to groups by their order in the text: each joins the group opened
            // last, and one that precedes the first group is dropped.
            if ((*part)[1] == "VisualGroups")
            {
                VisualGroup& group = definition.groups.emplace_back();
                number(element, "VisGroupId", group.id);
                group.fixed = number(element, "VisType", value) && value == 1;
            }
            else if (!definition.groups.empty() && number(element, "ChoiceId", value))
                definition.groups.back().choices.emplace_back(value, textAttribute(element, "Component"));
        }
        return definition;
    }
    return std::nullopt;
}

std::int32_t LocalCookedData::maxStack(std::int32_t aType) const
{
    const std::optional<std::string> text = record(ItemCategory, aType);
    static const std::regex size(R"re(<InventorySet\b[^>]*\bMaxStackSize\s*=\s*"(\d{1,9})")re");
    std::smatch match;
    if (!text || !std::regex_search(*text, match, size))
        return 1;
    // "0" gives 1, "250" gives 250 and "50000" gives 10000. The pattern takes nine digits at most,
    // so a longer number is cut, not overflowed, and still ends at the limit.
    return std::clamp(static_cast<std::int32_t>(std::stol(match[1].str())), 1, MaxStackLimit);
}

bool LocalCookedData::answer(Mercury::Bundle& aBundle, const LocalEntity& aEntity, const MethodDescription& aMethod,
                             const DataType::PropertyTree& aRequest) const
{
    std::int32_t category = 0;
    aRequest.getProperty("CategoryId", category);
    if (aMethod.name() == "versionInfoRequest")
    {
        std::int32_t clientVersion = 0;
        aRequest.getProperty("Version", clientVersion);
        const std::int32_t serverVersion = version(category);
        DataType::PropertyTree reply;
        reply.setProperty("CategoryId", category);
        reply.setProperty("RequiredUpdates", std::int32_t{0});
        // Any difference counts, also a client ahead of the server: 5 against 4 gives 1, 4 against
        // 4 gives 0.
        reply.setProperty("InvalidateAll", static_cast<char>(clientVersion != serverVersion ? 1 : 0));
        reply.setProperty("Version", serverVersion);
        DRX_LOG_INFO(logger(), "cooked category " << category << ": client version " << clientVersion << ", server version "
                                                  << serverVersion);
        return sendCall(aBundle, aEntity, "onVersionInfo", reply);
    }
    if (aMethod.name() != "elementDataRequest")
        return false;
    std::int32_t key = 0;
    aRequest.getProperty("Key", key);
    const std::optional<std::string> bytes = record(category, key);
    // An unknown category, an empty file and an oversized one all end here too, and look the same
    // to the client.
    if (!bytes)
    {
        DRX_LOG_INFO(logger(), "cooked element " << category << "/" << key << " is not there");
        DataType::PropertyTree reply;
        reply.setProperty("categoryID", category);
        reply.setProperty("elementKey", key);
        return sendCall(aBundle, aEntity, "onCookedDataError", reply);
    }
    DRX_LOG_INFO(logger(), "cooked element " << category << "/" << key << " sent, " << bytes->size() << " bytes");
    std::string data(1, '\0'); // kind 0: a cooked element
    putInt32LE(data, category);
    putInt32LE(data, key);
    data += *bytes;
    aBundle.startMessage(ClientInterface::proxyData);
    aBundle << std::uint16_t{0};
    // One kind byte and two four-byte numbers precede the record, so 100 bytes of record make a
    // blob of 109. The size limit in record() keeps the cast to int in range.
    aBundle.addBlob(data.data(), static_cast<int>(data.size()));
    return true;
}

std::optional<std::int32_t> LocalCookedData::BumpVersion(const fs::path& aFolder, std::int32_t aCategory, std::string& aError)
{
    if (!knownCategory(aCategory))
    {
        aError = "no cooked category " + std::to_string(aCategory);
        return std::nullopt;
    }
    const fs::path folder = aFolder / std::to_string(aCategory);
    const fs::path file = folder / "Version";
    // A missing or unreadable file counts as version 1, as in version(), so the first bump writes
    // 2.
    const std::int32_t next = readVersion(file).value_or(1) + 1;
    std::error_code error;
    // The error is not looked at here: a folder that could not be made shows up as a failed write
    // below.
    fs::create_directories(folder, error);
    // In the same folder, so the rename stays within one file system and a reader finds either the
    // old file or the new one whole. The process id keeps two programs from sharing a temporary
    // file.
    const fs::path temporary = folder / ("Version." + std::to_string(::getpid()) + ".tmp");
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << next << "\n";
        // A failed open and a full disk both show here, before the rename, so the old version
        // survives them.
        if (!out.flush())
        {
            aError = "cannot write " + temporary.string();
            return std::nullopt;
        }
    }
    fs::rename(temporary, file, error);
    if (error)
    {
        fs::remove(temporary, error);
        aError = "cannot replace " + file.string();
        return std::nullopt;
    }
    return next;
}
