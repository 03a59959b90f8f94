#include "platform/server/XMLSection.h"

#include "schemas/gsoap/SoapDocumentFile.h"

#include <charconv>
#include <system_error>

namespace
{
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
        aOut.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
    }
}

XMLSection::XMLSection(std::string aName) : mName(std::move(aName)) {}

std::string XMLSection::formatFloat(float aValue)
{
    std::string text;
    appendFixed(text, aValue);
    return text;
}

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

XMLSection& XMLSection::newSection(std::string aName)
{
    mChildren.push_back(std::make_unique<XMLSection>(std::move(aName)));
    return *mChildren.back();
}

XMLSection* XMLSection::openSection(std::string_view aPath)
{
    XMLSection* section = this;
    while (section != nullptr && !aPath.empty())
    {
        const std::size_t slash = aPath.find('/');
        const std::string_view name = aPath.substr(0, slash);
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

void XMLSection::delChild(std::string_view aName)
{
    std::erase_if(mChildren, [aName](const std::unique_ptr<XMLSection>& aChild) { return aChild->mName == aName; });
}

XMLSection& XMLSection::copyChild(const DataSection& aSource)
{
    mChildren.push_back(copyOf(aSource));
    return *mChildren.back();
}

std::unique_ptr<XMLSection> XMLSection::copyOf(const DataSection& aSource)
{
    auto copy = std::make_unique<XMLSection>(aSource.sectionName());
    copy->mValue = aSource.asString();
    for (const DataSectionPtr& child : aSource)
        copy->copyChild(*child);
    return copy;
}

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

bool XMLSection::save(const std::string& aPath, std::string& aError) const
{
    return DRX::replaceDocumentFile(aPath, toXml(), aError);
}
