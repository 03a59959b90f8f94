// VisualChecker: the server platform's validity check of a written visual
// and its primitives file, run by the world export before the new files
// replace the previous ones. What it requires is data: the rules of one
// export kind in "visual_rules.xml" (VisualRules.h). The first rule broken
// stops the check and names the entry, the value and what was expected.
// Main thread; one check at a time per checker.
#pragma once

#include "platform/server/DataSection.h"
#include "platform/server/VisualRules.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BWResource;
class BinSection;

class VisualChecker
{
public:
    // The checker of the visual aResourceName ("models/meshes/rock_a") for
    // aExportKind, with the rules of aRuleFile. A rule file that is refused
    // makes every check fail with its reason.
    VisualChecker(const BWResource& aResources, const std::filesystem::path& aRuleFile, std::string aResourceName,
                  std::int32_t aExportKind);

    // Checks aVisual with the primitives file at the resource path
    // aPrimitivesPath; false with problem() telling the first problem.
    bool checkVisual(const DataSection& aVisual, std::string_view aPrimitivesPath);
    // The same with the primitives read already (named in problems as
    // aResourceName's ".primitives").
    bool checkVisual(const DataSection& aVisual, const BinSection& aPrimitives);
    const std::string& problem() const { return mProblem; }

private:
    bool fail(std::string aProblem);
    bool run(const DataSection& aVisual, const BinSection& aPrimitives);
    bool checkRule(const VisualRule& aRule, const DataSection& aVisual, const BinSection& aPrimitives);
    bool checkBlock(const VisualRule& aRule, const std::string& aName, const BinSection& aPrimitives);
    bool checkGeometry(const DataSection& aGeometry, const BinSection& aPrimitives);
    bool checkResource(const VisualRule& aRule, const std::string& aPath);
    bool checkBounds(const VisualRule& aRule, const DataSection& aVisual, const BinSection& aPrimitives);

    const BWResource& mResources;
    std::string mResourceName;
    // Before mRules, which its reading fills.
    std::string mRuleError;
    std::optional<std::vector<VisualRule>> mRules;
    std::string mPrimitivesPath;
    std::string mProblem;
};
