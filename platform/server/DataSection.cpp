#include "platform/server/DataSection.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "envH.h"

namespace
{
    std::string_view trimmed(std::string_view aText)
    {
        const auto blank = [](char aChar) { return std::isspace(static_cast<unsigned char>(aChar)) != 0; };
        while (!aText.empty() && blank(aText.front()))
            aText.remove_prefix(1);
        while (!aText.empty() && blank(aText.back()))
            aText.remove_suffix(1);
        return aText;
    }

    struct SoapContext
    {
        soap* context = soap_new1(SOAP_XML_TREE | SOAP_C_UTFSTRING | SOAP_DOM_TREE);
        ~SoapContext()
        {
            if (context == nullptr)
                return;
            soap_destroy(context);
            soap_end(context);
            soap_free(context);
        }
    };

    // Copies a DOM element into a section: text nodes (unnamed children)
    // and the element's own text make the value, named children the
    // children. False when the nesting goes deeper than the limit.
    bool convert(const soap_dom_element& aElement, DataSection& aSection,
                 const std::shared_ptr<const std::string>& aFile, const std::string& aPath, std::int32_t aDepth,
                 std::string& aError)
    {
        if (aDepth > DataSection::MaxDepth)
        {
            aError = *aFile + ": " + aPath + ": elements nest deeper than " + std::to_string(DataSection::MaxDepth);
            return false;
        }
        for (const soap_dom_element* child = aElement.elts; child != nullptr; child = child->next)
        {
            if (child->name == nullptr)
                continue;
            const std::string path = aPath.empty() ? child->name : aPath + "/" + child->name;
            std::string value = child->text != nullptr ? child->text : "";
            for (const soap_dom_element* text = child->elts; text != nullptr; text = text->next)
                if (text->name == nullptr && text->text != nullptr)
                    value += std::string(" ") + text->text;
            DataSectionPtr section(new DataSection(child->name, std::move(value), aFile, path));
            if (!convert(*child, *section, aFile, path, aDepth + 1, aError))
                return false;
            aSection.addChild(std::move(section));
        }
        return true;
    }
}

DataSection::DataSection(std::string aName, std::string aValue, std::shared_ptr<const std::string> aFile,
                         std::string aPath)
    : mName(std::move(aName)), mValue(trimmed(aValue)), mFile(std::move(aFile)), mPath(std::move(aPath))
{
}

DataSectionPtr DataSection::parseXml(std::string_view aText, std::string_view aFileName, std::string& aError)
{
    auto file = std::make_shared<const std::string>(aFileName);
    SoapContext soapContext;
    if (soapContext.context == nullptr)
        throw std::bad_alloc();
    soap* context = soapContext.context;
    // gSOAP's own parse is recursive too: it refuses deeper documents before
    // they reach the stack limit.
    context->maxlevel = static_cast<unsigned int>(MaxDepth) + 1;
    std::istringstream input{std::string(aText)};
    soap_dom_element document(context);
    input >> document;
    if (context->error != SOAP_OK || document.name == nullptr)
    {
        std::ostringstream reason;
        if (context->error == SOAP_OK)
            reason << "no root element";
        else
            soap_stream_fault(context, reason);
        aError = *file + ": not a readable XML document: " + std::string(trimmed(reason.str()));
        return {};
    }
    std::string value = document.text != nullptr ? document.text : "";
    for (const soap_dom_element* text = document.elts; text != nullptr; text = text->next)
        if (text->name == nullptr && text->text != nullptr)
            value += std::string(" ") + text->text;
    DataSectionPtr root(new DataSection(document.name, std::move(value), file, {}));
    if (!convert(document, *root, file, {}, 1, aError))
        return {};
    return root;
}

std::string DataSection::where() const
{
    return mPath.empty() ? *mFile : *mFile + ": " + mPath;
}

std::string DataSection::asString(const std::string& aDefault) const
{
    return mValue.empty() ? aDefault : mValue;
}

std::int32_t DataSection::asInt(std::int32_t aDefault) const
{
    std::int32_t value = 0;
    const char* end = mValue.data() + mValue.size();
    const char* begin = mValue.data() + (mValue.starts_with('+') ? 1 : 0);
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end && begin != end ? value : aDefault;
}

float DataSection::asFloat(float aDefault) const
{
    float value = 0.0f;
    const char* end = mValue.data() + mValue.size();
    const auto result = std::from_chars(mValue.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !mValue.empty() ? value : aDefault;
}

bool DataSection::asBool(bool aDefault) const
{
    std::string lower = mValue;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char aChar) { return static_cast<char>(std::tolower(aChar)); });
    if (lower == "true" || lower == "1")
        return true;
    if (lower == "false" || lower == "0")
        return false;
    return aDefault;
}

DataSectionPtr DataSection::openChild(std::int32_t aIndex) const
{
    if (aIndex < 0 || aIndex >= countChildren())
        return {};
    return mChildren[static_cast<std::size_t>(aIndex)];
}

DataSectionPtr DataSection::openSection(std::string_view aPath) const
{
    const DataSection* section = this;
    DataSectionPtr found;
    while (true)
    {
        const auto slash = aPath.find('/');
        const std::string_view name = aPath.substr(0, slash);
        const auto child = std::find_if(section->mChildren.begin(), section->mChildren.end(),
                                        [name](const DataSectionPtr& aChild) { return aChild->mName == name; });
        if (child == section->mChildren.end())
            return {};
        found = *child;
        if (slash == std::string_view::npos)
            return found;
        section = found.get();
        aPath.remove_prefix(slash + 1);
    }
}

std::string DataSection::readString(std::string_view aPath, const std::string& aDefault) const
{
    const DataSectionPtr section = openSection(aPath);
    return section ? section->asString(aDefault) : aDefault;
}

std::int32_t DataSection::readInt(std::string_view aPath, std::int32_t aDefault) const
{
    const DataSectionPtr section = openSection(aPath);
    return section ? section->asInt(aDefault) : aDefault;
}

bool DataSection::readBool(std::string_view aPath, bool aDefault) const
{
    const DataSectionPtr section = openSection(aPath);
    return section ? section->asBool(aDefault) : aDefault;
}
