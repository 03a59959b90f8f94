// The session's prebuild steps, through the window's input only: two
// actors of the origin chunk clicked in the level viewport (the second with
// Ctrl, which adds to the selection), the context menu's Create Prebuild
// with its package / group / name dialog answered by typing, the new
// prebuild clicked in the content browser, and the context menu's Add
// Prebuild on a clicked ground point of the origin chunk; once saved, the
// placed actors noted with their chunk ("edit") or found there again after
// the restart ("check"). Main thread only.
#pragma once

#include "tools/autoedit/AutoeditStep.h"

#include <vector>

class AActor;

namespace Autoedit
{
    // A pixel of the level viewport where aActor is what a click hits.
    bool ActorPixel(WxLevelViewport& aViewport, AActor& aActor, wxPoint& aPixel);

    // The prebuild's package and name as typed into the dialog.
    inline constexpr const char* PrebuildPackage = "Autoedit";
    inline constexpr const char* PrebuildName = "CampPair";

    // From the first actor's click to the placed prebuild; screenshot
    // "prebuild_placed".
    std::vector<FStep> PrebuildEditSteps();
    // After the save: each placed actor stands in the chunk level that
    // holds it, noted as "prebuild-actor-<n>=<class> <name> <chunk> <x,y,z>".
    FStep PrebuildNoted();
    // The noted actors are in their chunks at their places again (nothing to
    // find when the session before noted none).
    FStep PrebuildFound();
}
