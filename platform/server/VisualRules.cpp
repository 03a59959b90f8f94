/*
 * Turns the XML rule file into the list of VisualRule values for one export kind. load reads the
 * file under a size limit, parses it and walks the kinds until the id matches; readRule then fills
 * one rule per element, using text and number for its values. Constant tables, searched by find,
 * map the names in the file to enumerators and record sizes. A failure sets aError and ends the
 * load, so a partly read list is not handed out.
 */
#include "platform/server/VisualRules.h"

#include "platform/engine/UnFileRead.h"
#include "platform/server/DataSection.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace
{
    // One row of a lookup table: a name as the rule file spells it and what it stands for in the
    // code. Description stays empty in the tables whose values no message describes.
    template <typename Value> struct FNamed
    {
        std::string_view Name;
        Value Of;
        // For messages about a value of this kind.
        const char* Description = "";
    };

    // A new rule type needs its row here and the array size raised, besides its cases in readRule
    // and in VisualChecker::checkRule.
    constexpr std::array<FNamed<VisualRule::EType>, 7> Types = {{
        {"required", VisualRule::EType::Required},
        {"count", VisualRule::EType::Count},
        {"reference", VisualRule::EType::Reference},
        {"block", VisualRule::EType::Block},
        {"geometry", VisualRule::EType::Geometry},
        {"resource", VisualRule::EType::Resource},
        {"bounds", VisualRule::EType::Bounds},
    }};
    // In the order of VisualRule::EForm.
    constexpr std::array<FNamed<VisualRule::EForm>, 6> Forms = {{
        {"any", VisualRule::EForm::Any, "anything"},
        {"text", VisualRule::EForm::Text, "text"},
        {"int", VisualRule::EForm::Int, "an integer"},
        {"float", VisualRule::EForm::Float, "a number"},
        {"bool", VisualRule::EForm::Bool, "true or false"},
        {"vector3", VisualRule::EForm::Vector3, "three numbers"},
    }};
    // Bytes per record. A row of size 0 would be taken for an unknown format, since recordBytes
    // uses 0 for that.
    constexpr std::array<FNamed<std::size_t>, 3> Records = {{
        {"list", 2},
        {"list32", 4},
        {"xyznuv", 32},
    }};

    // Exact, case-sensitive search. Gives the table's end when no row matches, so the caller
    // compares with end() before it uses the row.
    template <typename Table> auto find(const Table& aTable, std::string_view aName)
    {
        return std::find_if(aTable.begin(), aTable.end(), [aName](const auto& aRow) { return aRow.Name == aName; });
    }

    // The value of aRule's child aName; false, with the reason, when it is
    // missing and required.
    bool text(const DataSection& aRule, const char* aName, std::string& aOut, std::string& aError,
              bool aRequired = true)
    {
        // An element that is there but empty counts as missing.
        aOut = aRule.readString(aName);
        if (aOut.empty() && aRequired)
            aError = aRule.where() + ": no <" + aName + ">";
        return !aOut.empty() || !aRequired;
    }

    // Reads a required number of 0 or more. The whole text has to be the number: for an integer "5
    // " and "1.5" are refused, as is a value too large for the type. A NaN fails the comparison
    // with 0.
    template <typename Number>
    bool number(const DataSection& aRule, const char* aName, Number& aOut, std::string& aError)
    {
        std::string value;
        if (!text(aRule, aName, value, aError))
            return false;
        const auto result = std::from_chars(value.data(), value.data() + value.size(), aOut);
        if (result.ec == std::errc() && result.ptr == value.data() + value.size() && aOut >= 0)
            return true;
        aError = aRule.where() + ": <" + aName + "> '" + value + "' is not a number of 0 or more";
        return false;
    }

    // Fills aRule from one rule element, whose name picks the type and so the children that are
    // needed. On false aRule may be partly filled.
    bool readRule(const DataSection& aSection, VisualRule& aRule, std::string& aError)
    {
        const auto type = find(Types, aSection.sectionName());
        if (type == Types.end())
        {
            aError = aSection.where() + ": no rule is called <" + aSection.sectionName() + ">";
            return false;
        }
        aRule.Type = type->Of;
        aRule.Where = aSection.where();
        using EType = VisualRule::EType;
        // Handled ahead of the rest because a bounds rule has no <entry>: its minimum goes into
        // Entry and its maximum into Target. The && chain stops at the first bad value, so aError
        // tells of that one.
        if (aRule.Type == EType::Bounds)
            return text(aSection, "min", aRule.Entry, aError) && text(aSection, "max", aRule.Target, aError) &&
                   text(aSection, "vertices", aRule.Vertices, aError) &&
                   number(aSection, "tolerance", aRule.Tolerance, aError);
        if (!text(aSection, "entry", aRule.Entry, aError))
            return false;
        switch (aRule.Type)
        {
        case EType::Required:
        {
            std::string form;
            if (!text(aSection, "form", form, aError))
                return false;
            const auto found = find(Forms, form);
            if (found == Forms.end())
            {
                aError = aRule.Where + ": <form> '" + form + "' is none of any, text, int, float, bool, vector3";
                return false;
            }
            aRule.Form = found->Of;
            return true;
        }
        case EType::Count:
            if (!number(aSection, "min", aRule.Min, aError) || !number(aSection, "max", aRule.Max, aError))
                return false;
            // Equal limits are allowed: 1 and 1 ask for exactly one section.
            if (aRule.Min <= aRule.Max)
                return true;
            aError = aRule.Where + ": <min> is above <max>";
            return false;
        case EType::Reference: return text(aSection, "target", aRule.Target, aError);
        case EType::Block:
            for (const DataSectionPtr& format : aSection)
            {
                // The loop sees all children of the rule, its <entry> too, so other names are
                // passed over.
                if (format->sectionName() != "format")
                    continue;
                // Refusing unknown names here lets the checker count on a record size above 0 for
                // a format the rule lists.
                if (VisualRules::recordBytes(format->asString()) == 0)
                {
                    aError = format->where() + ": '" + format->asString() + "' is none of list, list32, xyznuv";
                    return false;
                }
                aRule.Formats.push_back(format->asString());
            }
            if (!aRule.Formats.empty())
                return true;
            aError = aRule.Where + ": no <format>";
            return false;
        // Optional: without it Extension stays empty, which the checker takes as no demand on the
        // ending.
        case EType::Resource: return text(aSection, "extension", aRule.Extension, aError, false);
        // A geometry rule needs nothing beyond its entry.
        default: return true;
        }
    }
}

const char* VisualRules::describe(VisualRule::EForm aForm)
{
    // Uses the enumerator's number as the row, so a new form has to go at the same place in both
    // lists.
    return Forms[static_cast<std::size_t>(aForm)].Description;
}

std::size_t VisualRules::recordBytes(std::string_view aFormat)
{
    const auto found = find(Records, aFormat);
    return found == Records.end() ? 0 : found->Of;
}

std::optional<std::vector<VisualRule>> VisualRules::load(const std::filesystem::path& aFile,
                                                         std::int32_t aExportKind, std::string& aError)
{
    const std::string name = aFile.filename().string();
    std::string bytes;
    std::string reason;
    switch (appReadBoundedFile(aFile.string(), MaxFileBytes, bytes, reason))
    {
    case EFileRead::Missing: aError = aFile.string() + ": no such file"; return std::nullopt;
    case EFileRead::Refused: aError = aFile.string() + ": refused (" + reason + ")"; return std::nullopt;
    case EFileRead::Read: break;
    }
    const DataSectionPtr root = DataSection::parseXml(bytes, name, aError);
    if (root == nullptr)
        return std::nullopt;
    // The kinds are taken in file order and the first with the wanted id is used. Those before it
    // have just their tag and id checked, and those after it are not looked at.
    for (const DataSectionPtr& kind : *root)
    {
        if (kind->sectionName() != "exportKind")
        {
            aError = kind->where() + ": expected <exportKind>";
            return std::nullopt;
        }
        const DataSectionPtr id = kind->openSection("id");
        // The default -1 makes an id that is no number fail like a negative one.
        if (id == nullptr || id->asInt(-1) < 0)
        {
            aError = kind->where() + ": no <id> of 0 or more";
            return std::nullopt;
        }
        if (id->asInt() != aExportKind)
            continue;
        std::vector<VisualRule> rules;
        for (const DataSectionPtr& section : *kind)
        {
            if (section->sectionName() == "id")
                continue;
            // The rule is filled in place at the end of the list; on failure the whole list is
            // dropped with it.
            if (!readRule(*section, rules.emplace_back(), aError))
                return std::nullopt;
        }
        // A kind that holds nothing but its <id> gives an empty list, which is not the same as
        // nullopt: it counts as loaded.
        return rules;
    }
    aError = name + ": no rules for export kind " + std::to_string(aExportKind);
    return std::nullopt;
}
