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
    // A window whose area shows the picture of an external window (a movie
    // player, a portrait) drawn by the game, named by its id.
    class ExternalWindow : public Window
    {
    public:
        static const String WidgetTypeName;
        static const String EventNamespace;

        ExternalWindow(const String& aType, const String& aName) : Window(aType, aName) {}

        std::uint32_t getExternalWindowID() const { return mExternalWindowID; }
        void setExternalWindowID(std::uint32_t aID) { mExternalWindowID = aID; }

    private:
        std::uint32_t mExternalWindowID = 0;
    };
}
