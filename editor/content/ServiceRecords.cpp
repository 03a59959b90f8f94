/*
 * Reads the spawn points and point sets of a world's request box from the service and writes them
 * out as text lines. DescribeRecords sends the two requests in turn, spawn points first, and skips
 * the second if the first fails. It reads the service's records directly and leaves the world's
 * regions and actors alone.
 */
#include "editor/content/ServiceRecords.h"

#include "editor/content/SpecService.h"

#include <sstream>

using namespace UnRPC;

namespace
{
    // -0 and 0 are one value to the service.
    float Value(float aValue)
    {
        // Adding 0 turns -0 into 0 and leaves other numbers alone. Without it the stream would
        // print "-0", and two equal records would give different lines.
        return aValue + 0.0f;
    }
}

namespace SpecService
{
    bool DescribeRecords(UWorld& aWorld, std::vector<std::string>& aLines, std::string& aError)
    {
        FContentServiceScope scope;
        unrpc__Point3D mins;
        unrpc__Point3D maxs;
        RequestBox(aWorld, mins, maxs);
        FString worldName = SpecCommands::GetBaseMapName(aWorld);
        aLines.clear();
        unrpc__SpawnPointGetResponse spawnPoints;
        int status = GContentServiceProxy.SpawnPointGet(worldName.data(), &mins, &maxs, spawnPoints);
        if (status == 0 && spawnPoints.spawnPoints != nullptr)
            for (const unrpc__SpawnPoint* record : spawnPoints.spawnPoints->spawnPoint)
            {
                if (record == nullptr)
                    continue;
                // The stream prints floats with six significant digits by default, so 12345.678
                // appears as 12345.7 and a smaller change does not show.
                std::ostringstream line;
                line << "spawnpoint " << record->id << ' ' << appToUTF8(Text(record->spawnSetName)) << ' '
                     << appToUTF8(Text(record->spawnTableName)) << ' ' << Value(record->x) << ' ' << Value(record->y) << ' ' << Value(record->z)
                     << ' ' << Value(record->orientation) << ' ' << record->checkedOut;
                aLines.push_back(line.str());
            }
        unrpc__PointSetGet2Response pointSets;
        if (status == 0)
            status = GContentServiceProxy.PointSetGet2(worldName.data(), &mins, &maxs, pointSets);
        // One check covers both requests. A cut-off answer is an error here too, as a partial list
        // would look like deleted records. If the second request failed, aLines already holds the
        // spawn points, so callers must go by the result.
        if (status != 0)
        {
            aError = "the content service's records were not read (error " + std::to_string(status) + ")";
            return false;
        }
        if (pointSets.pointSets != nullptr)
            for (const unrpc__PointSet2* set : pointSets.pointSets->pointSet2)
            {
                if (set == nullptr)
                    continue;
                std::ostringstream head;
                // A missing height or radius is written as -1, which keeps the number of columns
                // fixed.
                head << "pointset " << set->id << ' ' << appToUTF8(Text(set->name)) << ' ' << appToUTF8(Text(set->type)) << ' '
                     << appToUTF8(Text(set->shape)) << ' ' << set->readOnly << ' ' << (set->height != nullptr ? *set->height : -1.0f)
                     << ' ' << (set->radius != nullptr ? *set->radius : -1.0f);
                aLines.push_back(head.str());
                for (const unrpc__PointSetPoint* point : set->point)
                {
                    // An incomplete point gets no line, but its set's head line stays.
                    if (point == nullptr || point->location == nullptr || point->orientation == nullptr)
                        continue;
                    std::ostringstream line;
                    line << "pointset " << set->id << " point " << point->id << ' ' << point->systemid << ' '
                         << Value(point->location->x) << ' ' << Value(point->location->y) << ' ' << Value(point->location->z) << ' '
                         << Value(point->orientation->x) << ' ' << Value(point->orientation->y) << ' ' << Value(point->orientation->z) << " \""
                         << appToUTF8(Text(point->annotation)) << '"';
                    // Each point line repeats the set id, so it can be compared without its head
                    // line.
                    aLines.push_back(line.str());
                }
            }
        return true;
    }
}
