#include "ui/script/ARVScriptedWindow.h"

#include "ui/script/WidgetExtensions.h"

ARVScriptedWindow::ARVScriptedWindow(InterfaceModule* aOwner, const CEGUI::String& aLayoutFile,
                                     const CEGUI::String& aNamePrefix, VirtualMachine* aMachine)
    : ScriptedWindow(aOwner, aLayoutFile, aNamePrefix, aMachine)
{
}

ARVScriptedWindow::~ARVScriptedWindow() = default;

GameWindow* createARVScriptedWindow(InterfaceModule* aOwner, VirtualMachine* aMachine, const CEGUI::String& aLayoutFile,
                                    const CEGUI::String& aNamePrefix)
{
    // The game's window types must exist before a layout names them.
    ARVScript::RegisterWindowTypes();
    return new ARVScriptedWindow(aOwner, aLayoutFile, aNamePrefix, aMachine);
}

GameWindowFactory& GameWindowFactorySlot()
{
    static GameWindowFactory factory = nullptr;
    return factory;
}
