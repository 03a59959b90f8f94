// XMLSection: a writable tree of named sections saved as an XML file, the
// form in which the world export writes chunk descriptions, visuals, models
// and primitive descriptions. DataSection stays the immutable reader; a file
// written here reads back through DataSection::parseXml with the same names,
// values and order.
//
// A section owns its children. Values are text; numbers are written with the
// printf forms the platform's files use ("%f" for floats, "%f %f %f" for
// vectors, "%d" for integers), always in the C locale, whatever the process
// locale is. Paths ("a/b/c") go down one name per step, creating what is
// missing when written to. Not thread-safe; one writer at a time.
#pragma once

#include "platform/server/DataSection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XMLSection
{
public:
    explicit XMLSection(std::string aName);

    const std::string& sectionName() const { return mName; }
    const std::string& asString() const { return mValue; }
    void setString(std::string aValue) { mValue = std::move(aValue); }
    void setFloat(float aValue);
    void setInt(std::int32_t aValue);
    void setVector3(float aX, float aY, float aZ);

    // Appends a new child, even when one of that name exists.
    XMLSection& newSection(std::string aName);
    // The first child down aPath; null when absent.
    XMLSection* openSection(std::string_view aPath);
    // The first child down aPath, made (appended) where missing.
    XMLSection& openOrCreate(std::string_view aPath);

    void writeString(std::string_view aPath, std::string aValue) { openOrCreate(aPath).setString(std::move(aValue)); }
    void writeFloat(std::string_view aPath, float aValue) { openOrCreate(aPath).setFloat(aValue); }
    void writeInt(std::string_view aPath, std::int32_t aValue) { openOrCreate(aPath).setInt(aValue); }
    void writeVector3(std::string_view aPath, float aX, float aY, float aZ)
    {
        openOrCreate(aPath).setVector3(aX, aY, aZ);
    }

    std::size_t countChildren() const { return mChildren.size(); }
    XMLSection& child(std::size_t aIndex) { return *mChildren[aIndex]; }
    const XMLSection& child(std::size_t aIndex) const { return *mChildren[aIndex]; }
    void delChildren() { mChildren.clear(); }
    // Removes every child of that name.
    void delChild(std::string_view aName);
    // Appends a copy of aSource (its value and its whole subtree) as a child.
    XMLSection& copyChild(const DataSection& aSource);
    // A writable copy of a section read from a file.
    static std::unique_ptr<XMLSection> copyOf(const DataSection& aSource);

    // Whether the tree can be written as XML that reads back the same:
    // every name an XML name, every value UTF-8 without control characters
    // other than tab and line breaks. A section copied from a lenient read
    // of a broken file may hold neither; false names the first bad one.
    bool canWrite(std::string& aError) const;
    // The document: an XML declaration, then this section as the root.
    std::string toXml() const;
    // Writes toXml() over aPath through a temporary file in its folder, so
    // the old file stays whole when this fails; false with the reason,
    // also when canWrite fails.
    bool save(const std::string& aPath, std::string& aError) const;

    // "%f" and "%f %f %f" in the C locale.
    static std::string formatFloat(float aValue);
    static std::string formatVector3(float aX, float aY, float aZ);

private:
    void appendXml(std::string& aOut, std::int32_t aDepth) const;

    std::string mName;
    std::string mValue;
    std::vector<std::unique_ptr<XMLSection>> mChildren;
};
