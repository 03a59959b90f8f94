// arv-autoedit's scripted session: a content designer's run of the editor
// on the chunked sample world, given only through the window's input
// (WindowInput.h). "edit" opens the world, places a spawn point at a
// clicked point of a chunk, makes a prebuild of two clicked actors and
// places it at a clicked point (PrebuildSteps.h), selects terrain quads
// with the terrain panel's quad tool and pastes them across a chunk border
// (TerrainSteps.h), saves (the point goes to the content service), builds the minimap thumbnails,
// shows them in the minimap browser, exports the world from the toolbar,
// saves and quits, noting what it made in USERDIR/Autoedit.txt; "check"
// opens the saved world again and finds it all there; "resave" places a
// spawn point and saves while the test has stopped the content service
// (the failed commit must be said), then saves again once the service is
// back; "export" opens the world and exports it from the toolbar. A
// screenshot of each step goes to USERDIR/Screenshots. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <filesystem>
#include <string>
#include <vector>

class WxEditorFrame;

namespace Autoedit
{
    struct FSettings
    {
        // "edit", "resave", "export" or "check".
        std::string Phase = "edit";
        std::filesystem::path User;
    };

    // AUTOEDIT_PHASE=edit|resave|export|check and USERDIR= of the command line; false
    // with aError for anything else.
    bool ReadSettings(const FString& aCommandLine, FSettings& aSettings, std::string& aError);

    // The editor's frame observer: starts the session on aFrame.
    void StartSession(WxEditorFrame& aFrame);
    // Set before the program runs.
    void SetSettings(const FSettings& aSettings);
    // 0 when every step of the session passed, 1 otherwise.
    int SessionResult();
    // The steps' screenshots, in order.
    const std::vector<std::filesystem::path>& SessionScreenshots();
}
