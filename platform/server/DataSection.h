// DataSection: a read-only tree of named sections read from an XML file, the
// form in which the resource manager hands out entity definitions and other
// platform data.
//
// A section is an element: its name is the tag, its value the element's own
// text (trimmed of blanks at both ends), its children the child elements in
// document order; attributes and comments are not part of it. Values are
// read as text, integer, float or boolean with a default. Sections are
// immutable and counted; a child handle keeps its section alive on its own.
// Every section knows where it came from ("entities/defs/Account.def:
// ClientMethods/onVersionInfo"), so a refusal can say which file and element.
// Any thread may read a section; building one allocates.
#pragma once

#include "platform/server/ReferenceCount.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DataSection;
using DataSectionPtr = SmartPointer<DataSection>;

class DataSection : public ReferenceCount
{
public:
    using Children = std::vector<DataSectionPtr>;
    using const_iterator = Children::const_iterator;

    // Deepest element nesting accepted: entity definitions nest types a few
    // levels deep; the bound keeps the recursive reading of a hostile file
    // off the end of the stack.
    static constexpr std::int32_t MaxDepth = 64;

    // Parses an XML document whose root element becomes the returned
    // section. aFileName is only used in messages. On malformed XML, or
    // nesting deeper than MaxDepth, returns null and says why in aError.
    static DataSectionPtr parseXml(std::string_view aText, std::string_view aFileName, std::string& aError);

    const std::string& sectionName() const { return mName; }
    // "file: a/b/c" from the root's child down to this section ("file" for
    // the root), for messages.
    std::string where() const;

    // The trimmed text; aDefault when it is empty.
    std::string asString(const std::string& aDefault = {}) const;
    // The text as a decimal 32-bit integer, a float, or true/false (any
    // letter case) or 1/0; aDefault when it is empty or not of that form.
    std::int32_t asInt(std::int32_t aDefault = 0) const;
    float asFloat(float aDefault = 0.0f) const;
    bool asBool(bool aDefault = false) const;

    std::int32_t countChildren() const { return static_cast<std::int32_t>(mChildren.size()); }
    // The child at aIndex, or null when out of range.
    DataSectionPtr openChild(std::int32_t aIndex) const;
    // The first child of that name; "a/b" goes down one level per name. Null
    // when there is none.
    DataSectionPtr openSection(std::string_view aPath) const;
    const_iterator begin() const { return mChildren.begin(); }
    const_iterator end() const { return mChildren.end(); }

    // openSection(aPath) read as above; aDefault when there is no such child.
    std::string readString(std::string_view aPath, const std::string& aDefault = {}) const;
    std::int32_t readInt(std::string_view aPath, std::int32_t aDefault = 0) const;
    bool readBool(std::string_view aPath, bool aDefault = false) const;

    // Builds one section; the parser and tests use it. aFile is shared by
    // every section of one document.
    DataSection(std::string aName, std::string aValue, std::shared_ptr<const std::string> aFile, std::string aPath);
    void addChild(DataSectionPtr aChild) { mChildren.push_back(std::move(aChild)); }

private:
    std::string mName;
    std::string mValue;
    std::shared_ptr<const std::string> mFile;
    std::string mPath;
    Children mChildren;
};
