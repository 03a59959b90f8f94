// The world browser's batch runs on a chunked world, each reading its
// request (WorldBrowserRequest.h) and deleting it when it reaches its end:
//   edit (-LOADPARTIALMAP): the persistent map with the requested chunks,
//     their terrains' edge flags set, the world saved; the editor stays;
//   buildship (-CREATESHIPMAP): every chunk map of the folder attached
//     unloaded and the persistent map saved;
//   sort layers (-SORTLAYERS), export (-BWEXPORT), lighting
//     (-BUILDLIGHTING): each chunk map of the folder inside a rectangle in
//     turn (the folder is listed: a rectangle may cover the whole grid),
//     loaded alone (lighting: with its eight neighbours, built with the
//     persistent level, and the packages it loaded unloaded after it),
//     worked on, saved alone and dropped, so memory stays that of one
//     neighbourhood;
//   create (Editor.CreateMapsCommandlet): chunk maps made from the template.
// A request that is missing does nothing; one refused, or whose persistent
// map is not in the map folder, is logged and left in place. Batch runs
// write to the log only. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>

class ULevelStreaming;
class UUnrealEdEngine;

// What the export run hands each chunk to; the export folder installs its
// implementation. Without one the run logs that nothing was exported.
class FWorldExportHook
{
public:
    virtual ~FWorldExportHook() = default;
    // The space of the persistent map's file over the rectangle.
    virtual bool exportWorldPackage(const FString& aFile, std::int32_t aMinX, std::int32_t aMaxX, std::int32_t aMinY,
                                    std::int32_t aMaxY) = 0;
    virtual bool exportStreamingLevel(ULevelStreaming& aLevel) = 0;
};
// Not owned; null removes it.
void SetWorldExportHook(FWorldExportHook* aHook);

void RunWorldBrowserEdit(UUnrealEdEngine& aEditor);
void RunWorldBrowserBuildShip(UUnrealEdEngine& aEditor);
void RunWorldBrowserSortLayers(UUnrealEdEngine& aEditor);
void RunWorldBrowserExport(UUnrealEdEngine& aEditor);
void RunWorldBrowserBuildLighting(UUnrealEdEngine& aEditor);
// The create-maps commandlet's work; 0.
int RunCreateMapsCommandlet(UUnrealEdEngine& aEditor);
