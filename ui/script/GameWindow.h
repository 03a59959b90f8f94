// A GUI layout loaded for one user-interface module.
//
// The window names of the layout get the module's name prefix (CEGUI 0.8
// names windows relative to their parent and takes no prefix itself), so two
// instances of one layout publish distinct Lua globals. The root window is
// owned: destroying the GameWindow destroys it and its subtree.
#pragma once

#include <CEGUI/String.h>

namespace CEGUI
{
    class Window;
}
class InterfaceModule;

class GameWindow
{
public:
    // Loads the layout; throws CEGUI::GenericException when it creates no
    // window. A root without parent joins the GUI system's active sheet.
    GameWindow(const CEGUI::String& aLayoutFile, InterfaceModule* aOwner, const CEGUI::String& aNamePrefix);
    virtual ~GameWindow() = 0;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    virtual void clearHandlers() = 0;

    CEGUI::Window* getRootWindow() const { return mRootWindow; }
    InterfaceModule* getOwner() const { return mOwner; }

    // The layout property callback: "SaveVis" and "EscapeClose" become user
    // strings of the window instead of properties; everything else applies.
    static bool LayoutPropertyCallback(CEGUI::Window* aWindow, CEGUI::String& aName, CEGUI::String& aValue, void* aUserData);

protected:
    InterfaceModule* mOwner;
    CEGUI::Window* mRootWindow;
};
