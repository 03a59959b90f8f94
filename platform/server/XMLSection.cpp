/*
 * Builds a tree of named text sections and writes it as XML. Values are kept as text, so the
 * setters format numbers once and the writer just escapes what is there. A section owns its
 * children through pointers, so a reference from newSection or openOrCreate outlasts later
 * additions. save runs canWrite over the whole tree before toXml makes the text, as toXml checks
 * nothing itself.
 */
#include "platform/server/XMLSection.h"

#include "platform/engine/UnFileWrite.h"

#include <charconv>
#include <system_error>

namespace
{
    // Works in one pass over the source, so the "&" of an entity it adds is not escaped again:
    // "a<b" becomes "a&lt;b".
    void appendEscaped(std::string& aOut, std::string_view aText)
    {
        for (const char character : aText)
            switch (character)
            {
            case '&': aOut += "&amp;"; break;
            case '<': aOut += "&lt;"; break;
            case '>': aOut += "&gt;"; break;
            case '"': aOut += "&quot;"; break;
            default: aOut += character; break;
            }
    }

    // A float's "%f": printf promotes it to double first; std::to_chars
    // never looks at the locale.
    void appendFixed(std::string& aOut, float aValue)
    {
        // Enough for "%f" of the largest float: 39 integer digits, sign,
        // point and six decimals.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(aValue),
                                          std::chars_format::fixed, 6);
        // On an error the range is empty and nothing is appended.
        aOut.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
    }

    // The length of the UTF-8 sequence starting aText[aAt] (0: not one).
    std::size_t utf8Length(std::string_view aText, std::size_t aAt)
    {
        const auto lead = static_cast<unsigned char>(aText[aAt]);
        // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte such as 0xA9 matches none of the patterns and gives 0.
        const std::size_t length = lead < 0x80            ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // A sequence cut off by the end of the text is refused before its other bytes are read.
        if (length == 0 || aAt + length > aText.size())
            return 0;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(aText[aAt + i]) >> 6) != 0x2)
                return 0;
        return length;
    }

    // Besides the UTF-8 form this refuses control characters other than tab, line feed and
    // carriage return, which XML 1.0 cannot hold even when escaped. Empty text passes.
    bool validText(std::string_view aText)
    {
        for (std::size_t at = 0; at < aText.size();)
        {
            const auto code = static_cast<unsigned char>(aText[at]);
            if (code < 0x20 && code != '\t' && code != '\n' && code != '\r')
                return false;
            const std::size_t length = utf8Length(aText, at);
            if (length == 0)
                return false;
            at += length;
        }
        return true;
    }

    // ASCII letters, digits, "_", "-", "." (not first) and any non-ASCII
    // UTF-8 character: the names the platform's files use and more.
    bool validName(std::string_view aName)
    {
        if (aName.empty() || !validText(aName))
            return false;
        // Goes byte by byte: validText has passed, so a byte of 0x80 or more is part of a longer
        // character and counts as a letter. "rock_2" passes, "2rock" does not.
        for (std::size_t i = 0; i < aName.size(); ++i)
        {
            const auto code = static_cast<unsigned char>(aName[i]);
            const bool letter =
                (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || code == '_' || code >= 0x80;
            const bool other = (code >= '0' && code <= '9') || code == '-' || code == '.';
            if (!letter && (i == 0 || !other))
                return false;
        }
        return true;
    }
}

XMLSection::XMLSection(std::string aName) : mName(std::move(aName)) {}

// Six decimals, as in "1.500000" for 1.5; a value as small as 0.0000001 becomes "0.000000".
std::string XMLSection::formatFloat(float aValue)
{
    std::string text;
    appendFixed(text, aValue);
    return text;
}

// Single spaces and none at the end, the form the visual checker's vector reader accepts.
std::string XMLSection::formatVector3(float aX, float aY, float aZ)
{
    std::string text;
    appendFixed(text, aX);
    text += ' ';
    appendFixed(text, aY);
    text += ' ';
    appendFixed(text, aZ);
    return text;
}

void XMLSection::setFloat(float aValue)
{
    mValue = formatFloat(aValue);
}

void XMLSection::setInt(std::int32_t aValue)
{
    mValue = std::to_string(aValue);
}

void XMLSection::setVector3(float aX, float aY, float aZ)
{
    mValue = formatVector3(aX, aY, aZ);
}

// Appends without looking for a section of the same name, so repeated names are possible. The
// child lives on the heap, and the reference holds until that child is removed.
XMLSection& XMLSection::newSection(std::string aName)
{
    mChildren.push_back(std::make_unique<XMLSection>(std::move(aName)));
    return *mChildren.back();
}

// Follows the first child of each name and does not go back: with two "a" sections, "a/b" is null
// when just the second has a "b". An empty path gives this section.
XMLSection* XMLSection::openSection(std::string_view aPath)
{
    XMLSection* section = this;
    while (section != nullptr && !aPath.empty())
    {
        const std::size_t slash = aPath.find('/');
        const std::string_view name = aPath.substr(0, slash);
        // Shortening aPath here leaves name intact, as both are views of the caller's text.
        aPath = slash == std::string_view::npos ? std::string_view() : aPath.substr(slash + 1);
        XMLSection* found = nullptr;
        for (const auto& child : section->mChildren)
            if (child->mName == name)
            {
                found = child.get();
                break;
            }
        section = found;
    }
    return section;
}

// Like openSection, but adds each section that is missing on the way, so asking again for the same
// path gives the same section.
XMLSection& XMLSection::openOrCreate(std::string_view aPath)
{
    XMLSection* section = this;
    while (!aPath.empty())
    {
        const std::size_t slash = aPath.find('/');
        const std::string_view name = aPath.substr(0, slash);
        aPath = slash == std::string_view::npos ? std::string_view() : aPath.substr(slash + 1);
        XMLSection* next = section->openSection(name);
        section = next != nullptr ? next : &section->newSection(std::string(name));
    }
    return *section;
}

// Removes every direct child of that name; references to them or to sections below them are then
// dangling.
void XMLSection::delChild(std::string_view aName)
{
    std::erase_if(mChildren, [aName](const std::unique_ptr<XMLSection>& aChild) { return aChild->mName == aName; });
}

XMLSection& XMLSection::copyChild(const DataSection& aSource)
{
    mChildren.push_back(copyOf(aSource));
    return *mChildren.back();
}

// Copies the name, the value as text and, through copyChild, the whole subtree. The copy shares
// nothing with aSource, so either may change or go without the other.
std::unique_ptr<XMLSection> XMLSection::copyOf(const DataSection& aSource)
{
    auto copy = std::make_unique<XMLSection>(aSource.sectionName());
    copy->mValue = aSource.asString();
    for (const DataSectionPtr& child : aSource)
        copy->copyChild(*child);
    return copy;
}

// Writes this section and those below it, one tab per level. A section without children stays on
// one line, as in "<a>text</a>"; with children, its value stands before the first line break and
// the closing tag gets a line of its own. The name goes out unescaped, which is why canWrite
// checks it.
void XMLSection::appendXml(std::string& aOut, std::int32_t aDepth) const
{
    aOut.append(static_cast<std::size_t>(aDepth), '\t');
    aOut += '<' + mName + '>';
    appendEscaped(aOut, mValue);
    if (!mChildren.empty())
    {
        aOut += '\n';
        for (const auto& child : mChildren)
            child->appendXml(aOut, aDepth + 1);
        aOut.append(static_cast<std::size_t>(aDepth), '\t');
    }
    aOut += "</" + mName + ">\n";
}

std::string XMLSection::toXml() const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    appendXml(text, 0);
    return text;
}

// Checks a section before its children and stops at the first that fails, so aError names that
// one.
bool XMLSection::canWrite(std::string& aError) const
{
    if (!validName(mName))
    {
        aError = "the section name '" + mName + "' is not an XML name";
        return false;
    }
    if (!validText(mValue))
    {
        aError = "the value of '" + mName + "' is not UTF-8 text";
        return false;
    }
    for (const auto& child : mChildren)
        if (!child->canWrite(aError))
            return false;
    return true;
}

bool XMLSection::save(const std::string& aPath, std::string& aError) const
{
    // The order matters: a tree that cannot be written is refused before the file at aPath is
    // touched.
    return canWrite(aError) && appReplaceFileContents(aPath, toXml(), aError);
}
