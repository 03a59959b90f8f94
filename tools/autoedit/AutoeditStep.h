// One step of arv-autoedit's session and what steps share: the window
// input, the world's folder, the session's notes (USERDIR/Autoedit.txt,
// key=value lines the "check" session reads again) and where a world
// point shows in the level viewport. Main thread only.
#pragma once

#include "platform/engine/UnMath.h"
#include "tools/autoedit/WindowInput.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

class WxEditorFrame;
class WxLevelViewport;

namespace Autoedit
{
    enum class EStep
    {
        Waiting,
        Done,
        Failed,
    };
    // Its name (in messages and screenshot names) and its action, asked
    // each tick until it answers Done or Failed.
    struct FStep
    {
        std::string Name;
        std::function<EStep(WxEditorFrame&, std::string&)> Run;
        bool bShot = true;
    };

    FWindowInput& Input();
    // Done when aCondition holds, else Failed with aWhat as the reason.
    EStep Check(bool aCondition, std::string& aWhy, const std::string& aWhat);

    // A menu entry chosen through the menu bar, then waited for by aDone.
    FStep MenuEntry(const std::string& aName, int aId, std::function<bool(WxEditorFrame&)> aDone);
    // A right-click at the level viewport's pixel aWhere gives (false: the
    // step fails with its reason), then the keys to the context menu's
    // entry aId among those it shows enabled; then waited for by aDone.
    FStep ContextMenuEntry(const std::string& aName, int aId,
                           std::function<bool(WxEditorFrame&, wxPoint&, std::string&)> aWhere,
                           std::function<EStep(WxEditorFrame&, std::string&)> aDone, bool aShot = true);
    // A popup step's count of ticks waited: true, and counted anew, once
    // three seconds have gone without its menu opening or its effect coming,
    // when the step opens its menu again.
    bool MenuRetried(int& aTicks);

    // A place to the whole unit, "x,y,z": what the notes compare.
    std::string Where(const FVector& aLocation);

    // BASEDIR's Maps/ChunkedSample.
    std::filesystem::path World();
    std::map<std::string, std::string> ReadNotes();
    // Sets one note, keeping the others.
    void WriteNote(const std::string& aKey, const std::string& aValue);

    // aWorld's point on the level viewport's client area; false when the
    // camera does not show it.
    bool ViewportPixel(WxLevelViewport& aViewport, const FVector& aWorld, wxPoint& aPixel);
}
