/*
 * Compares the content service's records, as text lines, before and after two saves: one with
 * nothing edited and one after a single point was moved. All steps share one FRecords, filled by
 * the first step and completed by the nudging step, so they must run in the order they are listed.
 * Both comparisons go back to the first reading, which is not renewed between the saves.
 */
#include "tools/autoedit/ServiceSaveSteps.h"
#include "tools/autoedit/UneditedFilesSteps.h"

#include "editor/content/ServiceRecords.h"
#include "editor/content/SpecService.h"
#include "editor/spec/RegionPointEdits.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecActors.h"

#include <algorithm>
#include <memory>

namespace Autoedit
{
    namespace
    {
        const wchar_t* const NudgedSet = L"Meadow_Wolves";
        // Engine units the nudged point moves along X.
        constexpr float Nudge = 50.0f;

        struct FRecords
        {
            // The first reading, the base of both comparisons.
            std::vector<std::string> Before;
            // The line of the nudged point, as the service held it.
            std::string Nudged;
        };

        bool Read(std::vector<std::string>& aLines, std::string& aWhy)
        {
            return GWorld != nullptr && SpecService::DescribeRecords(*GWorld, aLines, aWhy);
        }

        // Asks for at least two points because the nudge goes to Points[1]. Null when no region of
        // that name has them. GWorld must be set.
        AARVSpecRegion* FindSet()
        {
            for (AARVSpecRegion* region : SpecService::Regions(*GWorld))
                if (region->RegionName == NudgedSet && region->RegionComponent != nullptr &&
                    region->RegionComponent->Points.size() >= 2)
                    return region;
            return nullptr;
        }

        // The records' lines that differ, in aAfter's order, and those gone from aBefore.
        std::vector<std::string> Changed(const std::vector<std::string>& aBefore, const std::vector<std::string>& aAfter)
        {
            // Lines are matched by their whole text, wherever they stand, so a new order alone is
            // no change. An altered record shows up twice: A, B becoming A, C gives "now C" and
            // then "was B". The nudge's check relies on the "now" lines coming first.
            std::vector<std::string> changed;
            for (const std::string& line : aAfter)
                if (std::find(aBefore.begin(), aBefore.end(), line) == aBefore.end())
                    changed.push_back("now " + line);
            for (const std::string& line : aBefore)
                if (std::find(aAfter.begin(), aAfter.end(), line) == aAfter.end())
                    changed.push_back("was " + line);
            return changed;
        }

        // The record line's start up to its location: set, point id and system id.
        std::string PointKey(const std::string& aLine)
        {
            std::size_t at = 0;
            // Stops at the fifth space: "pointset 12 point 3 7 100 200" gives "pointset 12 point 3
            // 7". With fewer spaces the search ends at npos and the whole line is the key; testing
            // npos in the loop keeps at + 1 from wrapping round to the line's start.
            for (int field = 0; field < 5 && at != std::string::npos; ++field)
                at = aLine.find(' ', at + 1);
            return aLine.substr(0, at);
        }
    }

    namespace
    {
        // The service's records read again and their changes since the first reading, as aExpected wants them.
        FStep Compared(const std::string& aName, const std::shared_ptr<FRecords>& aRecords, const std::string& aWhat,
                       std::function<bool(const FRecords&, const std::vector<std::string>&)> aExpected)
        {
            // Everything is captured by value, the records through their shared pointer, so the
            // step sees the Nudged line that a step before it fills in long after this call.
            return {aName,
                    [aRecords, aWhat, aExpected](WxEditorFrame&, std::string& aWhy) {
                        std::vector<std::string> after;
                        if (!Read(after, aWhy))
                            return EStep::Failed;
                        const std::vector<std::string> changed = Changed(aRecords->Before, after);
                        std::string seen;
                        // The changed lines go into the failure text, one to a row, so that a
                        // failed check shows which records differ.
                        for (const std::string& line : changed)
                            seen += "\n  " + line;
                        return Check(aExpected(*aRecords, changed), aWhy, aWhat + ":" + seen);
                    },
                    false};
        }
    }

    std::vector<FStep> ServiceSaveSteps(const std::function<FStep(const std::string&)>& aSave)
    {
        // The saves show nothing new: no screenshots of their own.
        const auto save = [&aSave](const std::string& aName) {
            FStep step = aSave(aName);
            step.bShot = false;
            return step;
        };
        auto records = std::make_shared<FRecords>();
        std::vector<FStep> steps;
        steps.push_back({"service_records_noted", [records](WxEditorFrame&, std::string& aWhy) {
                             return Check(Read(records->Before, aWhy) && !records->Before.empty(), aWhy,
                                          "the content service gave no records");
                         },
                         false});
        const auto mapFiles = std::make_shared<FMapFileBytes>();
        // The map files are noted just before the unchanged save and checked just after it, ahead
        // of the nudge, which edits the world.
        steps.push_back(MapFilesNoted(mapFiles));
        steps.push_back(save("saved_unchanged"));
        steps.push_back(MapFilesKept(mapFiles));
        steps.push_back(Compared("service_records_kept", records, "a save with nothing changed changed the service's records",
                                 [](const FRecords&, const std::vector<std::string>& aChanged) { return aChanged.empty(); }));
        steps.push_back({"spawn_set_point_nudged", [records](WxEditorFrame&, std::string& aWhy) {
                             AARVSpecRegion* set = FindSet();
                             if (set == nullptr)
                                 return Check(false, aWhy, "the world has no spawn set Meadow_Wolves of two points");
                             FRegionPoint& point = set->RegionComponent->Points[1];
                             // The space at the end closes the id: without it the prefix for point
                             // 1 would also match point 12.
                             const std::string prefix = "pointset " + std::to_string(set->getSpecId()) + " point " +
                                                        std::to_string(point.getPointId()) + " ";
                             for (const std::string& line : records->Before)
                                 if (line.rfind(prefix, 0) == 0)
                                     records->Nudged = line;
                             // Checked before the point is moved, so a failure here leaves the
                             // world unedited.
                             if (records->Nudged.empty())
                                 return Check(false, aWhy, "the service held no record of the nudged point");
                             point.Location.X += Nudge;
                             // The location was written straight into the component, so the change
                             // is reported separately, once the new value is in place.
                             RegionPointEdits::NotePointsChanged(*set);
                             return EStep::Done;
                         },
                         false});
        steps.push_back(save("saved_nudged"));
        steps.push_back(Compared("service_records_nudged", records, "the nudge's save changed other records than the nudged point's",
                                 [](const FRecords& aRecords, const std::vector<std::string>& aChanged) {
                                     const std::string key = PointKey(aRecords.Nudged);
                                     // Exactly one record may differ, which makes two lines: its
                                     // new text, with the same key up to the location, and its old
                                     // text in full. A save that changed nothing gives none, a
                                     // lost record only a "was" line, and a second altered record
                                     // four lines; each of these fails.
                                     return aChanged.size() == 2 && aChanged[0].rfind("now " + key + " ", 0) == 0 &&
                                            aChanged[1] == "was " + aRecords.Nudged;
                                 }));
        return steps;
    }
}
