/*
 * Loads a CEGUI layout, prefixes its window names and hangs its root under the active sheet. The
 * property callback runs while the layout loads, so it sees windows that still have their layout
 * names. Destroying the object destroys the root.
 */
#include "ui/script/GameWindow.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

namespace
{
    // Auto windows (the parts a widget makes itself) keep their names: their
    // widget finds them by name.
    void PrefixNames(CEGUI::Window* aWindow, const CEGUI::String& aPrefix)
    {
        if (!aWindow->isAutoWindow())
            aWindow->setName(aPrefix + aWindow->getName());
        for (std::size_t i = 0; i < aWindow->getChildCount(); ++i)
            PrefixNames(aWindow->getChildAtIdx(i), aPrefix);
    }
}

GameWindow::GameWindow(const CEGUI::String& aLayoutFile, InterfaceModule* aOwner, const CEGUI::String& aNamePrefix)
    : mOwner(aOwner),
      mRootWindow(CEGUI::WindowManager::getSingleton().loadLayoutFromFile(aLayoutFile, "", &LayoutPropertyCallback))
{
    if (mRootWindow == nullptr)
        throw CEGUI::GenericException("Layout file: " + aLayoutFile + " created no windows; this is not allowed");
    // The names change before the root joins the sheet: CEGUI refuses a child whose name a sibling
    // has, so a second instance would clash there.
    if (!aNamePrefix.empty())
        PrefixNames(mRootWindow, aNamePrefix);
    // Without a sheet the root stays unattached.
    if (mRootWindow->getParent() == nullptr)
        if (CEGUI::Window* sheet = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow())
            sheet->addChild(mRootWindow);
}

GameWindow::~GameWindow()
{
    CEGUI::WindowManager::getSingleton().destroyWindow(mRootWindow);
}

bool GameWindow::LayoutPropertyCallback(CEGUI::Window* aWindow, CEGUI::String& aName, CEGUI::String& aValue, void*)
{
    if (aName == "SaveVis" || aName == "EscapeClose")
    {
        // Returning false makes the loader skip the property, so the value lives on only as a user
        // string.
        aWindow->setUserString(aName, aValue);
        return false;
    }
    return true;
}
