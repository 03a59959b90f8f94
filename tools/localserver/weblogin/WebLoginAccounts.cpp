/*
 * Turns an XML text of accounts and worlds into tables that are searched by name. Loading from
 * disk checks the size, reads the whole file and passes the text to the parser, which can also be
 * called directly. The parser fills a local result element by element through the helpers and uses
 * the lookups on that half-built result to refuse duplicates. A failed check throws
 * std::runtime_error, so a caller gets a complete result or none.
 */
#include "tools/localserver/weblogin/WebLoginAccounts.h"

#include "platform/server/DataSection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{
    // The position is the value readLoad returns, DOWN 0 to HIGH 3, so reordering the names
    // changes the numbers.
    constexpr std::array<std::string_view, 4> LoadNames = {"DOWN", "LOW", "MEDIUM", "HIGH"};

    // Being noreturn, it lets the checks below go on without an else: past a refuse the value is
    // known to be good.
    [[noreturn]] void refuse(const DataSection& aSection, const std::string& aReason)
    {
        throw std::runtime_error(aSection.where() + ": " + aReason);
    }

    bool printable(std::string_view aText)
    {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and
        // count as a control character.
        return std::none_of(aText.begin(), aText.end(), [](char aChar) {
            return static_cast<unsigned char>(aChar) < 0x20 || aChar == 0x7F;
        });
    }

    std::string readName(const DataSection& aSection, std::size_t aMaxLength)
    {
        const std::string name = aSection.readString("Name");
        // The length is in bytes, so a name with accented UTF-8 letters reaches the limit with
        // fewer characters.
        if (name.empty() || name.size() > aMaxLength || !printable(name))
            refuse(aSection, "Name must be 1 to " + std::to_string(aMaxLength) + " printable characters");
        return name;
    }

    template <class T>
    T readNumber(const DataSection& aSection, std::string_view aField)
    {
        const std::string text = aSection.readString(aField);
        T value{};
        // from_chars stops at the first character that does not fit, so end must be the end of the
        // text: "12x" is refused. So are 4294967296 and -1 for a std::uint32_t.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            refuse(aSection, std::string(aField) + " is not a number of its range: '" + text + "'");
        return value;
    }

    std::int32_t readLoad(const DataSection& aSection, std::string_view aField)
    {
        // LOW is the fallback here, giving 1.
        const std::string text = aSection.readString(aField, "LOW");
        const auto found = std::find(LoadNames.begin(), LoadNames.end(), text);
        if (found == LoadNames.end())
            refuse(aSection, std::string(aField) + " must be DOWN, LOW, MEDIUM or HIGH, not '" + text + "'");
        return static_cast<std::int32_t>(found - LoadNames.begin());
    }

    WebLoginAccount readAccount(const DataSection& aSection)
    {
        WebLoginAccount account;
        account.name = readName(aSection, WebLoginAccounts::MaxAccountNameLength);
        account.passwordDigest = aSection.readString("PasswordDigest");
        if (account.passwordDigest.size() != 40 ||
            !std::all_of(account.passwordDigest.begin(), account.passwordDigest.end(),
                         [](unsigned char aChar) { return std::isxdigit(aChar) != 0; }))
            refuse(aSection, "PasswordDigest must be the 40 hexadecimal digits of the password's SHA-1 digest");
        // Stored in upper case, so the file may use either; a digest compared with it as text must
        // be upper case too.
        std::transform(account.passwordDigest.begin(), account.passwordDigest.end(), account.passwordDigest.begin(),
                       [](unsigned char aChar) { return static_cast<char>(std::toupper(aChar)); });
        account.accountId = readNumber<std::uint32_t>(aSection, "AccountId");
        account.expireDate = readNumber<std::int64_t>(aSection, "ExpireDate");
        // The account's own fields are children as well, so elements other than Value are passed
        // over here.
        for (const DataSectionPtr& child : aSection)
        {
            if (child->sectionName() != "Value")
                continue;
            if (account.values.size() == WebLoginAccounts::MaxValuesPerAccount)
                refuse(*child, "more than " + std::to_string(WebLoginAccounts::MaxValuesPerAccount) + " values");
            // Each Value element holds a Name and an inner Value; the pairs keep file order, and a
            // repeated name stays as a further pair.
            account.values.emplace_back(readName(*child, 64), child->readString("Value"));
        }
        return account;
    }
}

WebLoginAccounts WebLoginAccounts::load(const std::filesystem::path& aPath)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(aPath, error);
    if (error)
        throw std::runtime_error(aPath.string() + ": cannot be read");
    // Checked before reading, so an oversized file is never brought into memory.
    if (size > MaxFileBytes)
        throw std::runtime_error(aPath.string() + ": larger than " + std::to_string(MaxFileBytes) + " bytes");
    std::ifstream file(aPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // A file that did not open has its fail bit set without the end-of-file bit, and is refused
    // here.
    if (!file.good() && !file.eof())
        throw std::runtime_error(aPath.string() + ": cannot be read");
    return parse(text.str(), aPath.string());
}

WebLoginAccounts WebLoginAccounts::parse(std::string_view aText, std::string_view aFileName)
{
    std::string parseError;
    const DataSectionPtr root = DataSection::parseXml(aText, aFileName, parseError);
    if (!root)
        throw std::runtime_error(parseError);
    if (root->sectionName() != "LocalServer")
        refuse(*root, "the root element must be LocalServer, not '" + root->sectionName() + "'");
    WebLoginAccounts result;
    for (const DataSectionPtr& child : *root)
    {
        if (child->sectionName() == "Account")
        {
            if (result.mAccounts.size() == MaxAccounts)
                refuse(*child, "more than " + std::to_string(MaxAccounts) + " accounts");
            WebLoginAccount account = readAccount(*child);
            // Names are compared exactly, so Ava and ava are two accounts.
            if (result.findAccount(account.name) != nullptr)
                refuse(*child, "a second account named '" + account.name + "'");
            result.mAccounts.push_back(std::move(account));
        }
        else if (child->sectionName() == "World")
        {
            if (result.mWorlds.size() == MaxWorlds)
                refuse(*child, "more than " + std::to_string(MaxWorlds) + " worlds");
            WebLoginWorld world{readName(*child, MaxWorldNameLength), readLoad(*child, "Fullness"), readLoad(*child, "Busy")};
            if (result.findWorld(world.name) != nullptr)
                refuse(*child, "a second world named '" + world.name + "'");
            result.mWorlds.push_back(std::move(world));
        }
        else
            refuse(*child, "unknown element '" + child->sectionName() + "' (Account or World expected)");
    }
    return result;
}

// The pointer leads into mAccounts, so it must not be kept longer than that vector's elements;
// null means no such name.
const WebLoginAccount* WebLoginAccounts::findAccount(std::string_view aName) const
{
    const auto found = std::find_if(mAccounts.begin(), mAccounts.end(), [aName](const auto& aAccount) { return aAccount.name == aName; });
    return found != mAccounts.end() ? &*found : nullptr;
}

const WebLoginWorld* WebLoginAccounts::findWorld(std::string_view aName) const
{
    const auto found = std::find_if(mWorlds.begin(), mWorlds.end(), [aName](const auto& aWorld) { return aWorld.name == aName; });
    return found != mWorlds.end() ? &*found : nullptr;
}
