// VisualRules: what the visual checker (VisualChecker) requires of a visual
// and its primitives, read from the rule file "visual_rules.xml" of the
// content folder. The file holds one <exportKind> per kind of export (its
// <id>; 0 is a static visual without nodes), each a list of rules:
//
//   <required>  <entry>a/b</entry> <form>any|text|int|float|bool|vector3</form>
//               every "a" has a "b" whose value has that form
//   <count>     <entry>a/b</entry> <min>n</min> <max>n</max>
//               the number of "a/b" sections lies in [min, max]
//   <reference> <entry>a</entry> <target>b/c</target>
//               every "a" value is one of the "b/c" values
//   <block>     <entry>a</entry> <format>name</format>...
//               every "a" value names a block of the primitives whose
//               format is one of those given and whose length is what its
//               header counts ("list", "list32": indices; "xyznuv": vertices)
//   <geometry>  <entry>a</entry>
//               each "a" (a render set's geometry) indexes vertices it has,
//               and its primitive groups cover its index block, in order
//   <resource>  <entry>a</entry> <extension>.fx</extension> (optional)
//               every "a" value is a lower-case resource path with "/"
//               inside the resource tree
//   <bounds>    <min>a</min> <max>b</max> <vertices>c</vertices>
//               <tolerance>metres</tolerance>
//               min is not above max, and every vertex of the "c" blocks
//               lies in the box
//
// An entry path selects every matching child: "renderSet/geometry" is each
// geometry of each render set. A rule file that cannot be read, or a rule
// that names an unknown kind, form or format or lacks a value, is refused
// whole with the element it stopped at. Read on the caller's thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct VisualRule
{
    enum class EType
    {
        Required,
        Count,
        Reference,
        Block,
        Geometry,
        Resource,
        Bounds,
    };
    enum class EForm
    {
        Any,
        Text,
        Int,
        Float,
        Bool,
        Vector3,
    };

    EType Type = EType::Required;
    // "file: exportKind/required" for messages about the rule itself.
    std::string Where;
    std::string Entry;
    // Reference: the values' target; bounds: the maximum corner.
    std::string Target;
    // Bounds: the vertex blocks' entry.
    std::string Vertices;
    EForm Form = EForm::Text;
    std::vector<std::string> Formats;
    std::string Extension;
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    float Tolerance = 0.0f;
};

namespace VisualRules
{
    // The rule file is a few kilobytes; one past 1 MiB is not one.
    inline constexpr std::uintmax_t MaxFileBytes = 1u << 20;

    // The file's name in the content folder.
    inline constexpr const char* FileName = "visual_rules.xml";

    // The rules of aExportKind in aFile; nothing, with the reason, when the
    // file is refused or has no rules for that kind.
    std::optional<std::vector<VisualRule>> load(const std::filesystem::path& aFile, std::int32_t aExportKind,
                                                std::string& aError);
    // What a value of that form is, for messages ("three numbers").
    const char* describe(VisualRule::EForm aForm);
    // The bytes of a format's fixed header and of one record of it
    // ("list": 2, "list32": 4, "xyznuv": 32); 0 for a format not known.
    std::size_t recordBytes(std::string_view aFormat);
}
