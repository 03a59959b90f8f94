// ARVWindowLayering: keeps the windows a player opens over the HUD. Each
// module's layout is one child of the GUI sheet, and the sheet's children
// draw in their own order, so a module's HUD controls (the action bar, the
// Missions button) would draw over another module's windows whenever their
// module last rose. Here the full-screen containers of modules (a
// DefaultWindow that lets the mouse through) do not rise when one of their
// controls is clicked, and a frame window shown or activated brings its
// module to the front of the sheet.
//
// Made by the GUI system after the sheet exists, destroyed before the GUI
// library stops; its subscriptions are global and scoped. Main thread only.
#pragma once

#include <CEGUI/Event.h>

namespace CEGUI
{
    class EventArgs;
    class Window;
}

class ARVWindowLayering
{
public:
    explicit ARVWindowLayering(CEGUI::Window& aSheet);

    // The child of the sheet that holds aWindow (aWindow itself for a
    // module's root); null outside the sheet.
    static CEGUI::Window* moduleRootOf(CEGUI::Window& aSheet, CEGUI::Window& aWindow);

private:
    bool onModuleAdded(const CEGUI::EventArgs& aArgs);
    bool onWindowRaised(const CEGUI::EventArgs& aArgs);

    CEGUI::Window& mSheet;
    // Set while a module is being moved to the front: its own activation
    // events change nothing.
    bool mRaising = false;
    CEGUI::Event::ScopedConnection mAdded;
    CEGUI::Event::ScopedConnection mShown;
    CEGUI::Event::ScopedConnection mActivated;
};
