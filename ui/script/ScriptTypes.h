// The game's types that the script package binds: the constant tables, the
// handles of game events, slash commands and bindable actions, and the GUI
// window that shows an external window's picture.
#pragma once

#include "platform/engine/UnMath.h"

#include <CEGUI/Window.h>

#include <cstdint>
#include <string>

#define ARV_SCRIPT_ENUM(aClass, aScriptName) \
    struct aClass                            \
    {
#define ARV_SCRIPT_VALUE(aName, aValue) static constexpr int aName = aValue;
#define ARV_SCRIPT_END() \
    }                    \
    ;
#include "ui/script/ScriptEnums.def"
#undef ARV_SCRIPT_ENUM
#undef ARV_SCRIPT_VALUE
#undef ARV_SCRIPT_END

class FSceneView;

// The one view object "PreRender" passes to scripts, set to the view of the
// frame being drawn for each call and cleared after it.
class ScriptedView
{
public:
    FSceneView* mView = nullptr;
};

// Stands for one game event; its identity is the event's name.
struct UIGameEvent
{
    std::string mName;
};

// Stands for one slash command: the address of its declaration.
struct UISlashCommand
{
    const void* mCommand = nullptr;
};

// Stands for one bindable action; its identity is the action's name.
struct UIBindableAction
{
    std::wstring mName;
};

namespace CEGUI
{
    class EventArgs;
    class KeyEventArgs;
    class MouseEventArgs;
}

// The game's side of the GUI's external windows: the one handler every
// "ExternalWindow" forwards its input to, by window id.
class ExternalInputHandler
{
public:
    virtual ~ExternalInputHandler() = default;
    virtual void onMouseButtonDown(int aId, const CEGUI::MouseEventArgs& aEvent) = 0;
    virtual void onMouseButtonUp(int aId, const CEGUI::MouseEventArgs& aEvent) = 0;
    // Relative to the window: 0 to 1.
    virtual void onMouseMove(int aId, float aX, float aY) = 0;
    virtual void tick(int aId, const CEGUI::EventArgs& aEvent) = 0;
    virtual void onCharacter(int aId, const CEGUI::KeyEventArgs& aEvent) = 0;
    virtual void onKeyDown(int aId, const CEGUI::KeyEventArgs& aEvent) = 0;
    virtual void onKeyUp(int aId, const CEGUI::KeyEventArgs& aEvent) = 0;
};

namespace CEGUI
{
    // A window whose area shows the picture of an external window (a movie
    // player, a portrait) drawn by the game, named by its id (0: none). Its
    // geometry is one quad over its area marked with the id, which the
    // game's renderer hands to its external-window host instead of drawing;
    // its mouse, keys and updates go to the installed input handler. A
    // window that has the id takes its input (no propagation to parents).
    class ExternalWindow : public Window
    {
    public:
        static const String WidgetTypeName;
        static const String EventNamespace;

        ExternalWindow(const String& aType, const String& aName);

        std::uint32_t getExternalWindowID() const { return mExternalWindowID; }
        void setExternalWindowID(std::uint32_t aID);

        // The handler every external window forwards to; null: input is
        // ignored. Installed with each GUI system.
        static ExternalInputHandler*& inputHandler();

    protected:
        void populateGeometryBuffer() override;
        void onMouseButtonDown(MouseEventArgs& aEvent) override;
        void onMouseButtonUp(MouseEventArgs& aEvent) override;
        void onMouseMove(MouseEventArgs& aEvent) override;
        void onCharacter(KeyEventArgs& aEvent) override;
        void onKeyDown(KeyEventArgs& aEvent) override;
        void onKeyUp(KeyEventArgs& aEvent) override;
        void updateSelf(float aElapsed) override;

    private:
        // The handler when this window has an id; else null.
        ExternalInputHandler* target() const;
        // Hands aEvent to the handler's operation and marks it handled.
        template <class Args>
        void forward(Args& aEvent, void (ExternalInputHandler::*aOperation)(int, const Args&));

        std::uint32_t mExternalWindowID = 0;
    };
}
