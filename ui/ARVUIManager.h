// The one owner of the game's user interface: its state (1 the sign-in and
// character screens, 2 in the world), the modules found under [GUI] Path,
// the interface's Lua state, the windows of the loaded modules, the saved
// window states and script variables, the scripts' tables of game events,
// slash commands and bindable actions, and the record of what is being
// dragged. It is the script functions' ARVScriptUIHost while it lives.
//
// Every state change tears the whole interface down (writing window states
// and saved variables) and builds it again: a new GUI system, a new Lua
// state, the modules of the new state. A change asked for with changeState
// runs at the next hub broadcast, never inside the caller (a script or GUI
// handler of the interface it tears down).
//
// Main thread only.
#pragma once

#include "ui/InterfaceModule.h"
#include "ui/script/ScriptSystemApi.h"

#include <CEGUI/Event.h>
#include <CEGUI/Rect.h>
#include <CEGUI/String.h>
#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CEGUI
{
    class Font;
    class Window;
}
namespace DRX
{
    class TextCommandManager;
}
class GameWindow;
class UTextureRenderTarget2D;
class VirtualMachine;
struct FLinearColor;

class ARVUIManager final : public ARVScriptUIHost
{
public:
    // Queued by changeState; carried out at the next broadcast.
    struct Event_UI_StateChange
    {
        int mState = 0;
    };

    // The saved state of one window (its full name is the key).
    struct SavedWindowState
    {
        CEGUI::URect mArea;
        CEGUI::UVector2 mPosition;
        int mVersion = 0;
        int mLayoutVersion = 0;
        float mAlpha = 1.0f;
        bool mVisible = true;
    };

    // What builds and ends the GUI system of one state: the program's
    // default is the engine GUI (ARVGUISystem); a host may put another one in
    // place before the first GetInstance. Start returns false when no GUI
    // system could be made.
    struct GUIHooks
    {
        bool (*mStart)() = nullptr;
        void (*mStop)() = nullptr;
        // The folder the resource groups resolve in (the interface folder).
        std::wstring (*mInterfaceFolder)() = nullptr;
    };
    static void setGUIHooks(const GUIHooks& aHooks);
    // The user's and the character's save folders (empty: nothing is read
    // or written there).
    static void setSaveFolders(std::wstring (*aUserFolder)(), std::wstring (*aCharacterFolder)());

    static ARVUIManager& GetInstance();
    static ARVUIManager* Instance();
    // Unloads everything (writing window states and saved variables) and
    // deletes the manager.
    static void shutdown();

    ~ARVUIManager();
    ARVUIManager(const ARVUIManager&) = delete;
    ARVUIManager& operator=(const ARVUIManager&) = delete;

    // Stores the text-command manager and builds state 1 at once.
    void setTextCommandManager(DRX::TextCommandManager* aTextCmdMgr);

    int getState() const override { return mState; }
    void changeState(int aState) override;
    void enterStartupState() override;
    void enterGameState() override;
    void onStateChange(const Event_UI_StateChange* aEvent, void*);

    VirtualMachine* getVirtualMachine() const { return mVirtualMachine.get(); }
    std::string executeString(const CEGUI::String& aSource) override;
    CEGUI::Window* getWindow(const CEGUI::String& aName) const override;

    // The one record of what the interface drags ({0, 0, 0} until a script
    // sets it; nothing here clears it).
    void setDragInfo(std::int32_t aType, std::int32_t aValue1, std::int32_t aValue2) override;
    DragInfo getDragInfo() const override { return mDrag; }
    // ARVExternalWindowManager's id of the named external window.
    int getExternalWindowIDForName(const std::wstring& aName) override;
    std::string getMovieVariable(const std::wstring& aWindow, const std::string& aName) const override;
    bool sendMovieCommand(const std::wstring& aWindow, const std::string& aCommand,
                          const std::string& aArgument) override;
    CEGUI::Font* getFont(const CEGUI::String& aName) const;
    // Draws aText with the font aFontName (getFont's lookup), centred in a
    // row of the font's height across the middle of aTarget, over
    // aClearColor (world text such as name plates). False for an empty
    // text or no target, and after the failed check "NULL != font" when no
    // font is found (no GUI).
    bool renderTextToTexture(const CEGUI::String& aFontName, const CEGUI::String& aText,
                             UTextureRenderTarget2D* aTarget, const FLinearColor& aClearColor) const;
    bool pushCursor(const CEGUI::String& aImageName);
    bool popCursor();
    std::size_t cursorDepth() const { return mCursorStack.size(); }
    // Shows aImageName (a GUI image) as the system pointer, a colour cursor
    // made from the image's pixels; then the interface does not draw its
    // own cursor. When the image cannot be made a cursor (unknown, no
    // pixels, no window system) the interface draws the image itself and
    // the system pointer is hidden, so that one cursor shows. False then.
    bool setSystemCursor(const CEGUI::String& aImageName);

    // Modules.
    void discoverModules();
    void loadStateModules();
    bool canLoadModule(InterfaceModule& aModule);
    bool loadModule(InterfaceModule& aModule);
    void unloadModules();
    InterfaceModule* getModule(const std::wstring& aName) const;
    bool isModuleEnabled(const std::wstring& aName) const;
    std::wstring getModuleMetadata(const std::wstring& aName, const std::wstring& aKey) const override;
    // Every module found, in name order.
    std::vector<std::wstring> getModuleNames() const override;
    bool getModuleInfo(const std::wstring& aName, ModuleInfo& aInfo) const override;
    void getFlaggedModuleNames(std::vector<std::string>& aNames) const;
    const std::map<std::wstring, std::unique_ptr<InterfaceModule>>& getModules() const { return mModules; }
    // The message of the last dependency cycle met ("" when none).
    const std::string& lastCycleMessage() const { return mCycleMessage; }

    // Commands and actions of modules.
    void registerModuleCommands(InterfaceModule& aModule);
    void registerModuleActions(InterfaceModule& aModule);

    // Window states and saved variables.
    void loadWindowStates();
    void applySavedWindowState(GameWindow& aWindow);
    void saveWindowStates();
    void loadSavedVariables(InterfaceModule& aModule);
    void saveSavedVariables(InterfaceModule& aModule);
    static void applyWindowState(CEGUI::Window& aWindow, const SavedWindowState& aState);
    static void captureWindowState(SavedWindowState& aState, const CEGUI::Window& aWindow);
    const std::map<CEGUI::String, SavedWindowState>& getSavedWindowStates() const { return mWindowStates; }
    std::wstring windowStatesPath() const;
    std::wstring savedVariablesPath(const InterfaceModule& aModule, bool aCharacter) const;

    const std::vector<std::unique_ptr<GameWindow>>& getWindows() const { return mWindows; }

private:
    ARVUIManager();
    void createVirtualMachine();
    void startGUI();
    // [GUI] DefaultCursor as the interface's default cursor, and the system
    // pointer following the interface's cursor image.
    void startCursor();
    bool onMouseCursorImageChanged(const CEGUI::EventArgs& aArgs);
    // aJudged: the modules judged so far in this judgement, with the verdict.
    bool canLoadModule(InterfaceModule& aModule, std::vector<const InterfaceModule*>& aPath,
                       std::map<const InterfaceModule*, bool>& aJudged);
    void loadJudgedModule(InterfaceModule& aModule);
    void reportCycle(const std::vector<const InterfaceModule*>& aPath, const InterfaceModule& aAgain);
    bool writeSavedVariables(const std::wstring& aPath, const std::vector<std::wstring>& aNames);

    int mState = 0;
    DRX::TextCommandManager* mTextCmdMgr = nullptr;
    bool mGUIStarted = false;
    bool allowAnyModuleVersion = true;
    std::string mDefaultFontName;
    std::unique_ptr<VirtualMachine> mVirtualMachine;
    std::map<std::wstring, std::unique_ptr<InterfaceModule>> mModules;
    std::vector<std::unique_ptr<GameWindow>> mWindows;
    std::map<CEGUI::String, SavedWindowState> mWindowStates;
    std::vector<CEGUI::String> mCursorStack;
    // The cursor's image events, cut when the GUI goes.
    std::vector<CEGUI::Event::Connection> mCursorConnections;
    std::vector<std::string> mSlashCommands;
    std::vector<std::wstring> mBindableActions;
    std::string mCycleMessage;
    DragInfo mDrag;
};
