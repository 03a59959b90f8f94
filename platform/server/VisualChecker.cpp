/*
 * Applies a list of rules to a visual's section tree and to the binary blocks its sections name,
 * stopping at the first rule that fails. Both checkVisual overloads settle the primitives name
 * used in messages and end in run, which hands the rules in file order to checkRule. That selects
 * the sections an entry path matches and passes them, by rule type, to the block, geometry,
 * resource and bounds checks. A failure goes through fail, which stores the text and gives back
 * false. The small readers of block bytes take offsets as given and check no range themselves.
 */
#include "platform/server/VisualChecker.h"

#include "platform/server/BWResource.h"
#include "platform/server/BinSection.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace
{
    // Every block begins with its format's name in a field of this size.
    constexpr std::size_t FormatField = 64;
    // An index block's header: the name, the entry count, the group count.
    constexpr std::size_t IndexHeader = FormatField + 8;
    // A vertex block has no group count, so its records start at byte 68, an index block's at byte
    // 72.
    constexpr std::size_t VertexHeader = FormatField + 4;
    // Four 32-bit integers: first index, triangle count, first vertex, vertex span. The group
    // records stand behind the last index.
    constexpr std::size_t GroupRecord = 16;

    using Sections = std::vector<const DataSection*>;

    // Every section down aPath, one name a level, each child of a name.
    Sections select(const DataSection& aRoot, std::string_view aPath)
    {
        // The level starts as the root alone and is replaced by its matching children, name by
        // name: for "renderSet/geometry" first the render sets, then their geometries, in tree
        // order. An empty path gives the root itself. The pointers own nothing and last as long as
        // the tree does.
        Sections level = {&aRoot};
        while (!aPath.empty())
        {
            const std::size_t slash = aPath.find('/');
            const std::string_view name = aPath.substr(0, slash);
            Sections next;
            for (const DataSection* section : level)
                for (const DataSectionPtr& child : *section)
                    if (child->sectionName() == name)
                        next.push_back(child.get());
            level = std::move(next);
            // The last name has no slash behind it; npos + 1 would wrap to 0 and keep the whole
            // path, so the loop would not end.
            aPath = slash == std::string_view::npos ? std::string_view() : aPath.substr(slash + 1);
        }
        return level;
    }

    // Reads three numbers parted by one or more spaces. "1 2 3" passes; "1 2", "1 2 3 4" and
    // "1,2,3" fail. On failure aOut may already hold the numbers read before the bad one.
    bool parseVector3(const std::string& aText, std::array<float, 3>& aOut)
    {
        const char* at = aText.data();
        const char* end = at + aText.size();
        for (std::size_t i = 0; i < 3; ++i)
        {
            // std::from_chars does not skip white space itself.
            while (at < end && *at == ' ')
                ++at;
            const auto result = std::from_chars(at, end, aOut[i]);
            // A number has to end at a space or at the end of the text, or "1.5m" would pass as
            // 1.5.
            if (result.ec != std::errc() || (result.ptr != end && *result.ptr != ' '))
                return false;
            at = result.ptr;
        }
        // Spaces are skipped just before a number, so a trailing space is refused like a fourth
        // number.
        return at == end;
    }

    // A value reads as a number or a flag when two different defaults give
    // the same answer: neither was taken.
    bool hasForm(const DataSection& aValue, VisualRule::EForm aForm)
    {
        const std::string text = aValue.asString();
        std::array<float, 3> vector{};
        switch (aForm)
        {
        case VisualRule::EForm::Any: return true;
        case VisualRule::EForm::Text: return !text.empty();
        case VisualRule::EForm::Int: return aValue.asInt(0) == aValue.asInt(1);
        case VisualRule::EForm::Float: return aValue.asFloat(0.0f) == aValue.asFloat(1.0f);
        case VisualRule::EForm::Bool: return aValue.asBool(false) == aValue.asBool(true);
        case VisualRule::EForm::Vector3: return parseVector3(text, vector);
        }
        return false;
    }

    std::string formatOf(const std::string& aBlock)
    {
        // A block shorter than the field gives what it has, and a name that fills all 64 bytes
        // needs no closing zero.
        const std::string_view field(aBlock.data(), std::min(aBlock.size(), FormatField));
        return std::string(field.substr(0, field.find('\0')));
    }

    // Copies the bytes out because a block's data need not be aligned for an integer. The caller
    // makes sure that aOffset + 4 lies within the block.
    std::int32_t i32At(const std::string& aBlock, std::size_t aOffset)
    {
        std::int32_t value = 0;
        std::memcpy(&value, aBlock.data() + aOffset, sizeof value);
        return value;
    }

    float f32At(const std::string& aBlock, std::size_t aOffset)
    {
        float value = 0;
        std::memcpy(&value, aBlock.data() + aOffset, sizeof value);
        return value;
    }

    // The byte length aBlock's header claims; 0 when the header is short or
    // a count negative.
    std::uint64_t claimedLength(const std::string& aBlock, std::size_t aRecord, bool aIndex)
    {
        const std::size_t header = aIndex ? IndexHeader : VertexHeader;
        // The size test comes first, as the counts are read from the header. The group count is
        // read for an index block alone; in a vertex block those bytes belong to the first vertex.
        if (aBlock.size() < header || i32At(aBlock, FormatField) < 0 || (aIndex && i32At(aBlock, FormatField + 4) < 0))
            return 0;
        const auto count = static_cast<std::uint64_t>(i32At(aBlock, FormatField));
        const auto groups = aIndex ? static_cast<std::uint64_t>(i32At(aBlock, FormatField + 4)) : 0;
        // Six "list" indices in one group claim 72 + 2 * 6 + 16 * 1 = 100 bytes. The sum is made
        // in 64 bits, so the largest 32-bit counts do not wrap it.
        return header + aRecord * count + GroupRecord * groups;
    }

    // Gives index aEntry of an index block. Two-byte indices are joined low byte first, through
    // unsigned char so that a byte above 0x7F is not sign-extended: FF 01 gives 511. A negative
    // four-byte value turns into a number above 2^31 - 1, which no vertex count reaches.
    std::uint32_t indexAt(const std::string& aBlock, std::size_t aEntry, std::size_t aRecord)
    {
        const std::size_t at = IndexHeader + aEntry * aRecord;
        if (aRecord == 2)
            return static_cast<std::uint32_t>(static_cast<unsigned char>(aBlock[at])) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(aBlock[at + 1])) << 8;
        return static_cast<std::uint32_t>(i32At(aBlock, at));
    }
}

// The rule file is read once, here, so a later change to it takes a new checker to be seen.
VisualChecker::VisualChecker(const BWResource& aResources, const std::filesystem::path& aRuleFile,
                             std::string aResourceName, std::int32_t aExportKind)
    : mResources(aResources), mResourceName(std::move(aResourceName)),
      mRules(VisualRules::load(aRuleFile, aExportKind, mRuleError))
{
}

// Gives back false so that a check can store its problem and leave in one return statement.
bool VisualChecker::fail(std::string aProblem)
{
    mProblem = std::move(aProblem);
    return false;
}

bool VisualChecker::checkVisual(const DataSection& aVisual, std::string_view aPrimitivesPath)
{
    mPrimitivesPath = aPrimitivesPath;
    std::string error;
    const auto file = mResources.resolve(aPrimitivesPath);
    const auto primitives = file ? BinSection::load(file->string(), error) : std::nullopt;
    // With refused rules this message is held back, so that run can report the rule file instead.
    // The empty BinSection below is then not looked at, because run returns before it reaches a
    // rule.
    if (mRules && !primitives)
        return fail("the primitives file " + mPrimitivesPath + " of " + mResourceName + " cannot be read: " + error);
    return run(aVisual, primitives ? *primitives : BinSection());
}

bool VisualChecker::checkVisual(const DataSection& aVisual, const BinSection& aPrimitives)
{
    mPrimitivesPath = mResourceName + ".primitives";
    return run(aVisual, aPrimitives);
}

bool VisualChecker::run(const DataSection& aVisual, const BinSection& aPrimitives)
{
    // Clears the text of an earlier check, so problem() is empty after a check that passes.
    mProblem.clear();
    if (!mRules)
        return fail("the rule file is refused: " + mRuleError);
    // std::all_of stops at the first false, which keeps the first problem from being overwritten
    // by a later one.
    return std::all_of(mRules->begin(), mRules->end(),
                       [&](const VisualRule& aRule) { return checkRule(aRule, aVisual, aPrimitives); });
}

bool VisualChecker::checkRule(const VisualRule& aRule, const DataSection& aVisual, const BinSection& aPrimitives)
{
    using EType = VisualRule::EType;
    // A required rule has to look at the parents, since a missing child would not be selected, and
    // a bounds rule has paths of its own.
    const Sections entries = aRule.Type == EType::Required || aRule.Type == EType::Bounds
                                 ? Sections()
                                 : select(aVisual, aRule.Entry);
    switch (aRule.Type)
    {
    case EType::Required:
    {
        const std::size_t slash = aRule.Entry.rfind('/');
        const std::string name = slash == std::string::npos ? aRule.Entry : aRule.Entry.substr(slash + 1);
        const Sections parents = slash == std::string::npos ? Sections{&aVisual}
                                                            : select(aVisual, aRule.Entry.substr(0, slash));
        // For "a/b" the parents are the "a" sections, and without a slash the visual itself. With
        // no "a" there is nothing to fail; a count rule is what demands that "a" exists.
        for (const DataSection* parent : parents)
        {
            const DataSectionPtr value = parent->openSection(name);
            if (value == nullptr)
                return fail("'" + aRule.Entry + "' is missing");
            if (!hasForm(*value, aRule.Form))
                return fail("'" + aRule.Entry + "' is '" + value->asString() + "', not " +
                            VisualRules::describe(aRule.Form));
        }
        return true;
    }
    case EType::Count:
        // The limits are read by number() in the rule file's reader, which refuses negative
        // values, so the casts keep them as they are.
        if (entries.size() >= static_cast<std::size_t>(aRule.Min) &&
            entries.size() <= static_cast<std::size_t>(aRule.Max))
            return true;
        return fail("there are " + std::to_string(entries.size()) + " '" + aRule.Entry + "', not " +
                    std::to_string(aRule.Min) + " to " + std::to_string(aRule.Max));
    case EType::Reference:
    {
        const Sections targets = select(aVisual, aRule.Target);
        // The values are compared as exact text. No entries pass; an entry without targets fails.
        for (const DataSection* entry : entries)
            if (std::none_of(targets.begin(), targets.end(),
                             [&](const DataSection* aTarget) { return aTarget->asString() == entry->asString(); }))
                return fail("'" + aRule.Entry + "' names '" + entry->asString() + "', which no '" + aRule.Target +
                            "' is");
        return true;
    }
    case EType::Block:
        // No matching entry passes, here as for the geometry and resource rules below.
        return std::all_of(entries.begin(), entries.end(), [&](const DataSection* aEntry) {
            return checkBlock(aRule, aEntry->asString(), aPrimitives);
        });
    case EType::Geometry:
        return std::all_of(entries.begin(), entries.end(),
                           [&](const DataSection* aEntry) { return checkGeometry(*aEntry, aPrimitives); });
    case EType::Resource:
        return std::all_of(entries.begin(), entries.end(),
                           [&](const DataSection* aEntry) { return checkResource(aRule, aEntry->asString()); });
    case EType::Bounds: return checkBounds(aRule, aVisual, aPrimitives);
    }
    return true;
}

bool VisualChecker::checkBlock(const VisualRule& aRule, const std::string& aName, const BinSection& aPrimitives)
{
    const std::string* block = aPrimitives.block(aName);
    if (block == nullptr)
        return fail("'" + aRule.Entry + "' names '" + aName + "', which is no block of " + mPrimitivesPath);
    const std::string format = formatOf(*block);
    if (std::find(aRule.Formats.begin(), aRule.Formats.end(), format) == aRule.Formats.end())
        return fail("the block '" + aName + "' is of the format '" + format + "', which '" + aRule.Entry +
                    "' may not name");
    // Not 0 here: the rule reader accepts just formats of a known record size, and this format is
    // one of the rule's.
    const std::size_t record = VisualRules::recordBytes(format);
    // The lengths must be equal, so a block that is cut short and one with bytes left over both
    // fail. Two "xyznuv" vertices need 68 + 32 * 2 = 132 bytes.
    if (claimedLength(*block, record, format != "xyznuv") != block->size())
        return fail("the block '" + aName + "' is " + std::to_string(block->size()) +
                    " bytes long, not what its header counts");
    return true;
}

// Checks in an order in which each step leans on the one before: the index block's length, then
// its indices, then the number of groups, then each group's record and the indices it covers.
bool VisualChecker::checkGeometry(const DataSection& aGeometry, const BinSection& aPrimitives)
{
    const std::string verticesName = aGeometry.readString("vertices");
    const std::string indicesName = aGeometry.readString("primitive");
    const std::string* vertices = aPrimitives.block(verticesName);
    const std::string* indices = aPrimitives.block(indicesName);
    if (vertices == nullptr || indices == nullptr)
        return fail("the geometry of '" + verticesName + "' and '" + indicesName + "' lacks a block");
    const std::size_t record = VisualRules::recordBytes(formatOf(*indices));
    // Record size 0 is an unknown format and 32 the vertex format; neither holds indices. The
    // exact length ensures that the index and group reads below stay inside the block.
    if (vertices->size() < VertexHeader || record == 0 || record == 32 ||
        claimedLength(*indices, record, true) != indices->size())
        return fail("the block '" + indicesName + "' is no index block of its header's length");
    // A negative count becomes 0, so the first index fails instead of being compared with a huge
    // unsigned number.
    const auto vertexCount = static_cast<std::uint32_t>(std::max(i32At(*vertices, FormatField), 0));
    const auto entries = static_cast<std::size_t>(i32At(*indices, FormatField));
    for (std::size_t i = 0; i < entries; ++i)
        if (indexAt(*indices, i, record) >= vertexCount)
            return fail("index " + std::to_string(i) + " of '" + indicesName + "' is " +
                        std::to_string(indexAt(*indices, i, record)) + ", past its " + std::to_string(vertexCount) +
                        " vertices");

    std::vector<std::int32_t> groupNumbers;
    // The default -1 equals no group's position, so a group section without a readable number
    // fails in the loop below.
    for (const DataSectionPtr& child : aGeometry)
        if (child->sectionName() == "primitiveGroup")
            groupNumbers.push_back(child->asInt(-1));
    const auto groups = static_cast<std::size_t>(i32At(*indices, FormatField + 4));
    // Has to come before the loop, which uses g to index groupNumbers.
    if (groupNumbers.size() != groups)
        return fail("'" + indicesName + "' has " + std::to_string(groups) + " primitive groups, the visual " +
                    std::to_string(groupNumbers.size()));
    std::size_t covered = 0;
    for (std::size_t g = 0; g < groups; ++g)
    {
        // With six two-byte indices, group 0 is at 72 + 12 = 84 and group 1 at 100.
        const std::size_t at = IndexHeader + entries * record + g * GroupRecord;
        const std::int32_t start = i32At(*indices, at);
        const std::int32_t count = i32At(*indices, at + 4);
        const std::int32_t firstVertex = i32At(*indices, at + 8);
        const std::int32_t vertexSpan = i32At(*indices, at + 12);
        const std::string name = "primitive group " + std::to_string(g) + " of '" + indicesName + "'";
        if (groupNumbers[g] != static_cast<std::int32_t>(g))
            return fail(name + " is numbered " + std::to_string(groupNumbers[g]) + " in the visual");
        // A group starts where the one before it ended, and count is in triangles, three indices
        // each. If group 0 has 2 triangles, group 1 must start at 6. Gaps, overlaps and a changed
        // order fail here.
        if (start < 0 || count < 0 || static_cast<std::size_t>(start) != covered ||
            covered + 3 * static_cast<std::size_t>(count) > entries)
            return fail(name + " does not follow the group before it within the index list");
        // The sum is made in 64 bits, as two large 32-bit values could overflow. Once it is within
        // vertexCount, the 32-bit sum in the loop below fits too.
        if (firstVertex < 0 || vertexSpan < 0 ||
            static_cast<std::uint64_t>(firstVertex) + static_cast<std::uint64_t>(vertexSpan) > vertexCount)
            return fail(name + " spans vertices past the " + std::to_string(vertexCount) + " there are");
        for (std::size_t i = covered; i < covered + 3 * static_cast<std::size_t>(count); ++i)
        {
            const std::uint32_t index = indexAt(*indices, i, record);
            // The span is half open: first vertex 4 with a span of 3 allows 4, 5 and 6.
            if (index < static_cast<std::uint32_t>(firstVertex) ||
                index >= static_cast<std::uint32_t>(firstVertex) + static_cast<std::uint32_t>(vertexSpan))
                return fail(name + " uses vertex " + std::to_string(index) + " outside its span");
        }
        covered += 3 * static_cast<std::size_t>(count);
    }
    // The loop rules out gaps between groups; this finds indices left behind the last one.
    if (covered != entries)
        return fail("the primitive groups of '" + indicesName + "' leave indices out");
    return true;
}

bool VisualChecker::checkResource(const VisualRule& aRule, const std::string& aPath)
{
    // Just the ASCII capitals and the backslash are looked for; whether the path resolves is asked
    // of mResources.
    const bool plain = std::none_of(aPath.begin(), aPath.end(),
                                    [](char aChar) { return aChar == '\\' || (aChar >= 'A' && aChar <= 'Z'); });
    if (!plain || !mResources.resolve(aPath))
        return fail("'" + aRule.Entry + "' is '" + aPath +
                    "', not a lower-case resource path with \"/\" inside the resource folder");
    // The comparison is case-sensitive and aPath has no ASCII capitals by now, so an extension
    // written with them in a rule would match nothing.
    if (!aRule.Extension.empty() && !aPath.ends_with(aRule.Extension))
        return fail("'" + aRule.Entry + "' is '" + aPath + "', which does not end in " + aRule.Extension);
    return true;
}

// For this rule Entry and Target are the paths of the two corners, not of sections to loop over.
bool VisualChecker::checkBounds(const VisualRule& aRule, const DataSection& aVisual, const BinSection& aPrimitives)
{
    std::array<float, 3> low{};
    std::array<float, 3> high{};
    if (!parseVector3(aVisual.readString(aRule.Entry), low) || !parseVector3(aVisual.readString(aRule.Target), high))
        return fail("'" + aRule.Entry + "' and '" + aRule.Target + "' are not both three numbers");
    // Equal values are allowed, so a flat mesh may have a box without thickness on an axis.
    for (std::size_t k = 0; k < 3; ++k)
        if (low[k] > high[k])
            return fail("the box from '" + aRule.Entry + "' to '" + aRule.Target + "' is inside out");
    for (const DataSection* entry : select(aVisual, aRule.Vertices))
    {
        const std::string* block = aPrimitives.block(entry->asString());
        if (block == nullptr || claimedLength(*block, 32, false) != block->size())
            return fail("the vertex block '" + entry->asString() + "' cannot be read");
        const auto count = static_cast<std::size_t>(i32At(*block, FormatField));
        for (std::size_t v = 0; v < count; ++v)
            for (std::size_t k = 0; k < 3; ++k)
            {
                // The position is the first three floats of a 32-byte record: y of vertex 2 is at
                // 68 + 64 + 4 = 136.
                const float value = f32At(*block, VertexHeader + 32 * v + 4 * k);
                // Written as a negated "inside", because comparisons with NaN are false: a NaN
                // coordinate counts as outside. With a low of 0 and a tolerance of 0.01, -0.005
                // still passes.
                if (!(value >= low[k] - aRule.Tolerance && value <= high[k] + aRule.Tolerance))
                    return fail("vertex " + std::to_string(v) + " of '" + entry->asString() +
                                "' lies outside the box from '" + aRule.Entry + "' to '" + aRule.Target + "'");
            }
    }
    return true;
}
