/*
 * Runs the scripted user interface: it finds interface modules through their .toc files, loads
 * those that fit the current state, and keeps their window layouts and variables on disk between
 * runs. A state change arrives as an event at onStateChange, which tears down the old interface,
 * then builds a new Lua machine, starts the GUI and loads the modules with their dependencies
 * first. The single manager instance owns modules, windows and Lua machine, while hooks, save
 * folders and the objects handed to Lua are file-level globals. Unloading saves with the old state
 * still set, because the state decides which folder is used. When the GUI does not start, modules
 * still load and their scripts still run, but no windows are made.
 */
#include "ui/ARVUIManager.h"

#include "ARVTableOfContentsBinding.h"
#include "ARVUIPersistenceBinding.h"
#include "commands/TextCommandManager.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/UIModuleEvents.h"
#include "events/WorldEvents.h"
#include "input/BindableActionManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLoadingScreen.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnViewport.h"
#include "schemas/gsoap/SoapDocumentFile.h"
#include "ui/ARVGUISystem.h"
#include "ui/ExternalWindowManager.h"
#include "ui/resources/ARVResourceProvider.h"
#include "ui/script/ARVScriptedWindow.h"
#include "ui/script/GameWindow.h"
#include "ui/script/ScriptSystemApi.h"
#include "ui/script/ScriptTypes.h"
#include "ui/script/VirtualMachine.h"
#include "DRXTextCmdsBinding.h"
#include "ARVBindableActionsBinding.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cwctype>
#include <deque>
#include <filesystem>
#include <sstream>

namespace
{
    // The one instance: created by the first GetInstance() and set back to null by shutdown().
    ARVUIManager* GManager = nullptr;

    // Copies the converted text into an owned std::string, so callers may keep it or take c_str()
    // from it within the same expression.
    std::string Narrow(const std::wstring& aText)
    {
        const auto text = DRX::narrow(aText);
        return std::string(text.data(), text.size());
    }

    std::wstring DefaultInterfaceFolder()
    {
        return DRX::widen(ARVGUISystem::InterfaceFolder());
    }

    // Read anew at each use and replaced as a whole by setGUIHooks. A null member is allowed: no
    // start hook means the GUI counts as not started, no folder hook means an empty folder.
    ARVUIManager::GUIHooks GHooks{&ARVGUISystem::Start, &ARVGUISystem::Shutdown, &DefaultInterfaceFolder};
    // Stands in for a null folder callback, so the two pointers below can be called without a
    // check. The empty result makes JoinFile return an empty path, which switches loading and
    // saving off.
    std::wstring NoFolder()
    {
        return {};
    }
    std::wstring (*GUserFolder)() = &NoFolder;
    std::wstring (*GCharacterFolder)() = &NoFolder;

    // The objects the scripts' Commands and Actions tables hold: alive for
    // the Lua state they were made for.
    std::deque<UISlashCommand> GSlashCommandObjects;
    // Lua receives the addresses of these elements. A deque leaves existing elements in place when
    // one is added at the end, where a vector could move them and leave the tables with dangling
    // pointers.
    std::deque<UIBindableAction> GActionObjects;

    // Both texts are taken by value because they are lowered in place: "UI\COMMON\a.toc" contains
    // "Common\".
    bool ContainsNoCase(std::wstring aText, std::wstring aPart)
    {
        for (auto* text : {&aText, &aPart})
            std::transform(text->begin(), text->end(), text->begin(), [](wchar_t c) { return std::towlower(c); });
        return aText.find(aPart) != std::wstring::npos;
    }

    // An empty folder gives an empty path instead of a bare file name, which would otherwise land
    // in the working directory. Callers read the empty path as "nothing to load or save".
    std::wstring JoinFile(const std::wstring& aFolder, const std::wstring& aName)
    {
        if (aFolder.empty())
            return {};
        return (std::filesystem::path(aFolder) / aName).wstring();
    }

    // Writes aText over aPath through a temporary file and a rename, so a
    // crash leaves the old file or the new one whole; the folder is made
    // when it does not exist yet. A file that already holds aText is left
    // alone: every state change saves every module's variables and the
    // window states, mostly unchanged, and each replacement waits for the
    // disk.
    bool ReplaceFile(const std::wstring& aPath, const std::string& aText, std::string& aError)
    {
        const std::filesystem::path path(aPath);
        std::error_code error;
        std::string held, reason;
        // The size is compared first, so a file of another length is not read at all. For a
        // missing file file_size sets the error code, and the check falls through to the write.
        if (std::filesystem::file_size(path, error) == aText.size() && !error &&
            DRX::readDocumentFile(path.string(), held, reason) == EFileRead::Read && held == aText)
            return true;
        // A folder that already exists is no error here. The result of the function comes from the
        // replacement alone.
        std::filesystem::create_directories(path.parent_path(), error);
        return DRX::replaceDocumentFile(path.string(), aText, aError);
    }

    const wchar_t* const SlashCommandEvent = L"Event_UI_SlashCommand";
    const wchar_t* const BindableActionEvent = L"Event_UI_BindableAction";

    // The cmd and action records of a table of contents in the types the
    // text-command and binding managers take; strings stay the module's.
    DRXTextCmds::cmd__CommandType ToCommand(struct soap* aSoap, const ARVTableOfContents::cmd__CommandType& aDecl,
                                            std::deque<DRXTextCmds::cmd__MandatoryParamType>& aMandatory,
                                            std::deque<DRXTextCmds::cmd__OptionalParamType>& aOptional)
    {
        // The returned command holds pointers to the parameters in aMandatory and aOptional, so
        // the caller must keep both deques alive while it uses the command. They are deques so
        // that adding a parameter does not move those already pointed to.
        DRXTextCmds::cmd__CommandType command;
        command.soap_default(aSoap);
        for (const auto* param : aDecl.MandatoryParam)
        {
            auto& copy = aMandatory.emplace_back();
            copy.soap_default(aSoap);
            copy.ParamName = param->ParamName;
            copy.PType = param->PType;
            copy.ParamDescription = param->ParamDescription;
            command.MandatoryParam.push_back(&copy);
        }
        for (const auto* param : aDecl.OptionalParam)
        {
            auto& copy = aOptional.emplace_back();
            copy.soap_default(aSoap);
            copy.ParamName = param->ParamName;
            copy.PType = param->PType;
            copy.ParamDescription = param->ParamDescription;
            command.OptionalParam.push_back(&copy);
        }
        command.CommandName = aDecl.CommandName;
        // All module commands go out under this one event name. The event name the module declared
        // is used as the key in the Lua Commands table instead, see registerModuleCommands.
        command.EventName = const_cast<wchar_t*>(SlashCommandEvent);
        command.Description = aDecl.Description;
        command.Usage = aDecl.Usage;
        command.Access = aDecl.Access;
        return command;
    }

    // Fills a group in place, with the same replacement of the event name as for commands. The
    // strings are copied as pointers, so the declaration must outlive the use of aGroup.
    void ToActionGroup(struct soap* aSoap, const ARVTableOfContents::action__ActionGroupType& aDecl,
                       ARVBindableActions::action__ActionGroupType& aGroup)
    {
        aGroup.soap_default(aSoap);
        aGroup.name = aDecl.name;
        aGroup.text = aDecl.text;
        aGroup.startupOn = aDecl.startupOn;
        for (const auto& action : aDecl.action)
        {
            auto& copy = aGroup.action.emplace_back();
            copy.event = const_cast<wchar_t*>(BindableActionEvent);
            copy.name = action.name;
            copy.text = action.text;
            copy.tooltip = action.tooltip;
            copy.rebindable = action.rebindable;
            copy.releaseEvent = action.releaseEvent;
            copy.repeatable = action.repeatable;
            copy.repeatRate = action.repeatRate;
            copy.repeatDelay = action.repeatDelay;
            copy.version = action.version;
            for (const auto& bind : action.defaultBind)
            {
                auto& key = copy.defaultBind.emplace_back();
                key.key = bind.key;
                key.ctrl = bind.ctrl;
                key.alt = bind.alt;
                key.shift = bind.shift;
            }
        }
    }

    // Runs a step and logs a CEGUI exception, so that the caller carries on with its next step.
    // The rest of the body after the throw is skipped, and exceptions of other types, such as
    // std::bad_alloc from the window state code, pass through.
    template <class F>
    void Guarded(const char* aWhat, F&& aBody)
    {
        try
        {
            aBody();
        }
        catch (const CEGUI::Exception& error)
        {
            debugf("DevUI", "%s: %s", aWhat, error.getMessage().c_str());
        }
    }
}

// The manager's constructor already asks for the interface folder to discover modules, so hooks
// that change the folder must be set before the first GetInstance().
void ARVUIManager::setGUIHooks(const GUIHooks& aHooks)
{
    GHooks = aHooks;
}

void ARVUIManager::setSaveFolders(std::wstring (*aUserFolder)(), std::wstring (*aCharacterFolder)())
{
    GUserFolder = aUserFolder != nullptr ? aUserFolder : &NoFolder;
    GCharacterFolder = aCharacterFolder != nullptr ? aCharacterFolder : &NoFolder;
}

// Creates the manager on first use, which also scans the interface folder. Use Instance() where a
// call must not bring the manager to life.
ARVUIManager& ARVUIManager::GetInstance()
{
    if (GManager == nullptr)
        GManager = new ARVUIManager;
    return *GManager;
}

// Null before the first GetInstance() and after shutdown(), so callers must check it.
ARVUIManager* ARVUIManager::Instance()
{
    return GManager;
}

// Only discovers the modules. Nothing is loaded and no GUI is started until a state change
// arrives, normally the first one from setTextCommandManager.
ARVUIManager::ARVUIManager()
{
    FString font;
    if (GConfig != nullptr && GConfig->GetString(L"ARVGame.ARVTextComponent", L"DefaultFontName", font, GEngineIni))
        mDefaultFontName = appToUTF8(font);
    ARVEventManager::GetInstance().Connect(this, &ARVUIManager::onStateChange);
    ARVScriptUIHost::install(this);
    discoverModules();
}

ARVUIManager::~ARVUIManager()
{
    ARVEventManager::GetInstance().Disconnect(this, &ARVUIManager::onStateChange);
    // Another host may have been installed since, and that one is left in place.
    if (ARVScriptUIHost::get() == this)
        ARVScriptUIHost::install(nullptr);
    // Windows were created with pointers to their module and to the Lua machine, so they go first.
    mWindows.clear();
    mModules.clear();
    mVirtualMachine.reset();
}

void ARVUIManager::shutdown()
{
    if (GManager == nullptr)
        return;
    // Disconnected before the unload, so that a state change emitted while the modules go down
    // cannot build the interface again.
    ARVEventManager::GetInstance().Disconnect(GManager, &ARVUIManager::onStateChange);
    GManager->unloadModules();
    // The global is null before the destructor runs, so Instance() no longer hands out the object
    // being destroyed. During the unload above it was still reachable.
    delete std::exchange(GManager, nullptr);
}

// Stores the manager first, because the startup state entered here loads modules whose commands
// are registered with it. The handler is called directly with a local event, so this first change
// does not pass through the event manager.
void ARVUIManager::setTextCommandManager(DRX::TextCommandManager* aTextCmdMgr)
{
    if (aTextCmdMgr == nullptr)
        appFailAssert("NULL != aTextCmdMgr", __FILE__, __LINE__);
    mTextCmdMgr = aTextCmdMgr;
    const Event_UI_StateChange startup{1};
    onStateChange(&startup, nullptr);
}

// Only requests the change: mState is set later, in onStateChange. The loading screen waits for
// task 2, which onStateChange reports complete as its last step.
void ARVUIManager::changeState(int aState)
{
    ARVEventManager::GetInstance().Emit(new Event_UI_StateChange{aState});
    if (ULoadingScreenManager* screen = GetGameLoadingScreen())
    {
        screen->WaitForTask(2);
        screen->Show();
    }
}

void ARVUIManager::enterStartupState()
{
    // Asking for the state already in force does nothing, which avoids a full teardown and rebuild
    // of the interface.
    if (mState != 1)
        changeState(1);
}

void ARVUIManager::enterGameState()
{
    if (mState != 2)
        changeState(2);
}

void ARVUIManager::onStateChange(const Event_UI_StateChange* aEvent, void*)
{
    // The loading screen stays up, with its tasks, through the rebuild: the
    // GUI's end un-installs it (no collection runs before it is back) and
    // the new GUI keeps the one installed, until task 2 completes below.
    ULoadingScreenManager* screen = GetGameLoadingScreen();
    // Must run while mState still holds the old value, because the save paths depend on it. Going
    // from state 1 to 2, the window states are written to the user folder here and read from the
    // character folder in startGUI.
    unloadModules();
    if (screen != nullptr)
        SetGameLoadingScreen(screen);
    mState = aEvent->mState;
    // The order matters: windows receive a pointer to the Lua machine, and loadJudgedModule makes
    // windows only when the GUI has started.
    createVirtualMachine();
    startGUI();
    loadStateModules();
    debugf("DevUI", "User interface state %d: %zu module(s) loaded", mState,
           static_cast<std::size_t>(std::count_if(mModules.begin(), mModules.end(),
                                                  [](const auto& aEntry) { return aEntry.second->mLoaded; })));
    // Announced only after the modules are loaded, so listeners find windows and scripts in place.
    // The task completion that releases the loading screen follows it.
    ARVEventManager::GetInstance().Emit(new Event_UI_Initialized);
    ARVEventManager::GetInstance().Emit(new Event_LoadScreen_TaskComplete{2});
}

void ARVUIManager::createVirtualMachine()
{
    // The old machine is destroyed before the new one is built, so two never exist side by side.
    mVirtualMachine.reset();
    mVirtualMachine = std::make_unique<VirtualMachine>();
    mVirtualMachine->newGlobalTable("Events");
    PublishGameEvents(*mVirtualMachine);
    mVirtualMachine->newGlobalTable("Commands");
    mVirtualMachine->newGlobalTable("Actions");
    // Emptied only after the old machine is gone, since its Commands and Actions tables pointed at
    // these objects.
    mSlashCommands.clear();
    mBindableActions.clear();
    GSlashCommandObjects.clear();
    GActionObjects.clear();
}

void ARVUIManager::startGUI()
{
    // A missing or failed start leaves the flag false, and the methods that reach for CEGUI test
    // it first.
    mGUIStarted = GHooks.mStart != nullptr && GHooks.mStart();
    if (!mGUIStarted)
        return;
    Guarded("User interface start", [&] {
        // Read before any module loads, since applySavedWindowState looks up each new window in
        // this map. It also comes before the default scale below, because the first scale given is
        // the one that holds.
        loadWindowStates();
        if (ARVGUISystem* gui = ARVGUISystem::Get())
            gui->initForcedScale(1.0f, 1.0f);
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.setDefaultTooltipType("TaharezLook/Tooltip");
    });
    startCursor();
}

// Sets the default image before subscribing to the cursor's events, and so ends with one explicit
// setSystemCursor call to bring the system pointer in line.
void ARVUIManager::startCursor()
{
    CEGUI::MouseCursor& cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor();
    FString configured;
    if (GConfig == nullptr || !GConfig->GetString(L"GUI", L"DefaultCursor", configured, GEngineIni) ||
        configured.empty())
        debugf("Warning", "No [GUI] DefaultCursor in the engine settings: the interface has no default cursor");
    else
    {
        // A bare image name is one of the cursor imageset's.
        std::string name = appToUTF8(configured);
        // "Arrow" becomes "MouseCursors/Arrow", while a name with a slash, such as "Other/Arrow",
        // is used as it is.
        if (name.find('/') == std::string::npos)
            name = "MouseCursors/" + name;
        Guarded("Default cursor", [&] { cursor.setDefaultImage(reinterpret_cast<const CEGUI::utf8*>(name.c_str())); });
    }
    // The connections are kept so that unloadModules can cut them before the GUI stops. Without
    // that a later cursor event could call into this object.
    for (const CEGUI::String* event : {&CEGUI::MouseCursor::EventImageChanged, &CEGUI::MouseCursor::EventDefaultImageChanged})
        mCursorConnections.push_back(
            cursor.subscribeEvent(*event, CEGUI::Event::Subscriber(&ARVUIManager::onMouseCursorImageChanged, this)));
    const CEGUI::Image* image = cursor.getDefaultImage();
    setSystemCursor(image != nullptr ? image->getName() : CEGUI::String());
}

bool ARVUIManager::onMouseCursorImageChanged(const CEGUI::EventArgs& aArgs)
{
    const auto& args = static_cast<const CEGUI::MouseCursorEventArgs&>(aArgs);
    const CEGUI::Image* image = args.image;
    // No image of its own means that the cursor falls back to its default, so the system pointer
    // takes that one.
    if (image == nullptr && args.mouseCursor != nullptr)
        image = args.mouseCursor->getDefaultImage();
    setSystemCursor(image != nullptr ? image->getName() : CEGUI::String());
    // False reports the event as not handled.
    return false;
}

// Shows exactly one pointer while the GUI runs: the system one when the image could be turned into
// a system cursor, otherwise the one CEGUI draws. An empty name or an image that cannot be read
// therefore hides the system pointer and makes the CEGUI cursor visible.
bool ARVUIManager::setSystemCursor(const CEGUI::String& aImageName)
{
    FViewport* viewport = FViewport::Get();
    ARVScript::ImagePixels pixels;
    // The order of the tests matters: the viewport is checked before it is used, and the pixels
    // are read before they are handed over.
    const bool made = viewport != nullptr && viewport->HasWindow() && !aImageName.empty() &&
                      ARVScript::readImagePixels(aImageName.c_str(), pixels) &&
                      viewport->SetSystemCursorImage(pixels.mPixels.data(), pixels.mWidth, pixels.mHeight,
                                                     pixels.mHotX, pixels.mHotY);
    if (viewport != nullptr)
        viewport->ShowSystemCursor(made);
    if (mGUIStarted)
        CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().setVisible(!made);
    return made;
}

// Modules ----------------------------------------------------------------

void ARVUIManager::discoverModules()
{
    const std::wstring folder = GHooks.mInterfaceFolder != nullptr ? GHooks.mInterfaceFolder() : std::wstring();
    // Without an interface folder the manager works with an empty module list.
    if (folder.empty())
        return;
    CEGUI::ARVResourceProvider provider(folder);
    for (const auto& [name, path] : provider.getGroupFiles(CEGUI::ARVResourceProvider::TocGroup))
    {
        // The handlers sit inside the loop, so a table of contents that cannot be read or parsed
        // costs only its own module.
        try
        {
            CEGUI::RawDataContainer data;
            provider.loadRawDataContainer(name, data, CEGUI::ARVResourceProvider::TocGroup);
            std::wstring generic = path;
            // Paths may use either slash. With all of them turned into backslashes,
            // "UI/Startup/a.toc" also matches "Startup\".
            std::replace(generic.begin(), generic.end(), L'/', L'\\');
            const bool startup = ContainsNoCase(generic, L"Startup\\");
            const bool common = ContainsNoCase(generic, L"Common\\");
            // The module's name is its file name without ".toc".
            std::wstring moduleName = std::filesystem::path(DRX::widen(name.c_str())).stem().wstring();
            auto module = std::make_unique<InterfaceModule>(reinterpret_cast<const char*>(data.getDataPtr()),
                                                            data.getSize(), moduleName, common, startup, false);
            // The raw text is given back only after the module's constructor has returned, because
            // the constructor reads from it.
            provider.unloadRawDataContainer(data);
            // Two files with the same name in different folders share one key, and the one read
            // later replaces the earlier.
            mModules[moduleName] = std::move(module);
        }
        catch (const CEGUI::Exception& error)
        {
            debugf("DevUI", "Module %s skipped: %s", name.c_str(), error.getMessage().c_str());
        }
        catch (const std::runtime_error& error)
        {
            debugf("DevUI", "%s", error.what());
        }
    }
}

// Loads in up to three passes: the common modules, then those whose folder fits the state, then
// the flagged ones, the last not in state 1. In state 2 a flagged module from the Startup folder
// is passed over in the second pass and picked up in the third.
void ARVUIManager::loadStateModules()
{
    const bool startup = mState == 1;
    for (int pass = 1; pass <= 3; ++pass)
    {
        if (pass == 3 && startup)
            break;
        for (auto& [name, module] : mModules)
        {
            const bool selected = pass == 1   ? module->mInCommonFolder
                                  : pass == 2 ? module->mInStartupFolder == startup && !module->mInCommonFolder
                                              : module->mCreatorFlag;
            // A module may already be loaded as a dependency of an earlier one, whatever folder it
            // lies in.
            if (!selected || module->mLoaded)
                continue;
            InterfaceModule& current = *module;
            // Guarded for each module, so one with a broken layout or script does not keep the
            // rest from loading.
            Guarded("Module load", [&] { loadModule(current); });
        }
    }
}

// Names only the cycle itself, not the modules that led to it: with the path A, B, C and B met
// again, the text is "B -> C -> B". The message stays in mCycleMessage until another cycle
// replaces it.
void ARVUIManager::reportCycle(const std::vector<const InterfaceModule*>& aPath, const InterfaceModule& aAgain)
{
    std::string names;
    const auto first = std::find(aPath.begin(), aPath.end(), &aAgain);
    for (auto it = first; it != aPath.end(); ++it)
        names += Narrow((*it)->mName) + " -> ";
    names += Narrow(aAgain.mName);
    mCycleMessage = "Interface modules depend on each other in a cycle (" + names + "); none of them is loaded";
    debugf("Warning", "%s", mCycleMessage.c_str());
}

// Starts each query with an empty path and no remembered verdicts, so a change to a module's
// enabled flag counts the next time.
bool ARVUIManager::canLoadModule(InterfaceModule& aModule)
{
    std::vector<const InterfaceModule*> path;
    std::map<const InterfaceModule*, bool> judged;
    return canLoadModule(aModule, path, judged);
}

bool ARVUIManager::canLoadModule(InterfaceModule& aModule, std::vector<const InterfaceModule*>& aPath,
                                 std::map<const InterfaceModule*, bool>& aJudged)
{
    // Each module is judged once: modules that share dependencies (a
    // diamond, layer upon layer) would otherwise be walked once per path,
    // and the paths double with every layer.
    if (const auto known = aJudged.find(&aModule); known != aJudged.end())
        return known->second;
    // A negative version is refused even when any version is allowed. Without that setting only
    // version 1 passes, so version 2 is turned down.
    if (GIsEditor || !aModule.mEnabled || aModule.mVersion < 0 || (!allowAnyModuleVersion && aModule.mVersion != 1))
        return aJudged[&aModule] = false;
    // A module met again on the current path closes a cycle: not loadable,
    // and neither is any module on it, so the cycle is met only once.
    if (std::find(aPath.begin(), aPath.end(), &aModule) != aPath.end())
    {
        reportCycle(aPath, aModule);
        return false;
    }
    // The path holds just the chain from the first module to this one. If A needs B and C and both
    // need D, D is popped again before C is looked at, so meeting it twice is no cycle.
    aPath.push_back(&aModule);
    bool loadable = true;
    for (const std::wstring& name : aModule.mDependencies)
    {
        // A dependency that does not exist counts like one that cannot load, and the first failure
        // ends the search.
        InterfaceModule* dependency = getModule(name);
        if (dependency == nullptr || !canLoadModule(*dependency, aPath, aJudged))
        {
            loadable = false;
            break;
        }
    }
    aPath.pop_back();
    // A cycle's refusal travels up through these returns, so every module on the cycle is recorded
    // as not loadable.
    return aJudged[&aModule] = loadable;
}

// Judges the whole dependency tree before it loads anything, so a module refused for a deep
// dependency leaves none of its other dependencies loaded. Returns true for a module that is
// loaded already.
bool ARVUIManager::loadModule(InterfaceModule& aModule)
{
    if (aModule.mLoaded)
        return true;
    if (!canLoadModule(aModule))
        return false;
    loadJudgedModule(aModule);
    return true;
}

void ARVUIManager::loadJudgedModule(InterfaceModule& aModule)
{
    // Judged loadable with all its dependencies: each of them exists and no
    // cycle runs through them.
    for (const std::wstring& name : aModule.mDependencies)
    {
        // Used without a null check because of that judgement. Call this method only after
        // canLoadModule returned true.
        InterfaceModule* dependency = getModule(name);
        if (!dependency->mLoaded)
            loadJudgedModule(*dependency);
    }
    // Commands and actions come before windows and scripts, so the Lua tables already hold the
    // module's entries when its scripts run.
    registerModuleCommands(aModule);
    registerModuleActions(aModule);
    GameWindowFactory factory = GameWindowFactorySlot();
    if (mGUIStarted && factory != nullptr)
        for (const auto& [file, prefix] : aModule.mLayouts)
        {
            GameWindow* window = factory(&aModule, mVirtualMachine.get(), Narrow(file).c_str(),
                                         Narrow(prefix).c_str());
            // Stored at once in creation order, which unloadModules walks backwards when it
            // destroys the windows.
            mWindows.emplace_back(window);
            applySavedWindowState(*window);
        }
    const std::wstring folder = GHooks.mInterfaceFolder != nullptr ? GHooks.mInterfaceFolder() : std::wstring();
    for (const std::wstring& script : aModule.mScripts)
    {
        std::wstring path;
        // The running GUI's provider is asked first. Without a GUI, or when it does not know the
        // script, a temporary provider on the interface folder is tried.
        if (mGUIStarted)
            if (auto* provider = dynamic_cast<CEGUI::ARVResourceProvider*>(
                    CEGUI::System::getSingleton().getResourceProvider()))
                path = provider->getFilePath(Narrow(script).c_str(), CEGUI::ARVResourceProvider::LuaGroup);
        if (path.empty())
        {
            CEGUI::ARVResourceProvider provider(folder);
            path = provider.getFilePath(Narrow(script).c_str(), CEGUI::ARVResourceProvider::LuaGroup);
        }
        // Ends the load of this module and is caught by the Guarded call in loadStateModules.
        // mLoaded stays false, so the unload writes no saved variables for it.
        if (path.empty())
            throw CEGUI::ScriptException("Script file " + CEGUI::String(Narrow(script).c_str()) +
                                         " of module " + Narrow(aModule.mName).c_str() + " not found");
        mVirtualMachine->runFile(std::filesystem::path(path).string());
    }
    aModule.mLoaded = true;
    // Comes after the scripts, so saved values replace the defaults the scripts have set, and
    // before the event, so its listeners see the restored values.
    loadSavedVariables(aModule);
    const Event_UI_ModuleLoaded loaded{aModule.mName};
    ARVEventManager::GetInstance().EmitImmediate(&loaded, &aModule);
}

// Takes the interface down in the reverse of how it was built. Modules themselves stay in
// mModules, merely marked as not loaded, so the next state can load them again without a new scan.
void ARVUIManager::unloadModules()
{
    // Sent first, while windows and Lua machine still exist. It goes to modules that are not
    // loaded as well.
    for (auto& [name, module] : mModules)
    {
        const Event_UI_ModuleUnloading unloading;
        ARVEventManager::GetInstance().EmitImmediate(&unloading, module.get());
    }
    if (mState != 0)
    {
        // Reads the live windows, so it must come before they are destroyed. A CEGUI failure here
        // does not stop the saving of variables below.
        Guarded("Window states not saved", [&] { saveWindowStates(); });
        // Skips modules that did not load: their scripts have not set up the variables, and saving
        // would overwrite the values on disk.
        for (auto& [name, module] : mModules)
            if (module->mLoaded)
                saveSavedVariables(*module);
    }
    mWindowStates.clear();
    // All windows lose their handlers before the first is destroyed, so events fired during
    // destruction do not run scripts against windows that are half gone.
    for (auto& window : mWindows)
        window->clearHandlers();
    for (auto& [name, module] : mModules)
        module->mLoaded = false;
    Guarded("Windows not destroyed", [&] {
        // Last made, first destroyed: windows of a module go before those of the modules it
        // depends on.
        while (!mWindows.empty())
            mWindows.pop_back();
    });
    mWindows.clear();
    mCursorStack.clear();
    // The exchange leaves the member empty for the next start. The connections must be cut before
    // the stop hook ends the GUI.
    for (CEGUI::Event::Connection& connection : std::exchange(mCursorConnections, {}))
        connection->disconnect();
    // Without the interface the system pointer is the only one.
    if (FViewport* viewport = FViewport::Get(); viewport != nullptr && mGUIStarted)
        viewport->ShowSystemCursor(true);
    if (mGUIStarted && GHooks.mStop != nullptr)
        GHooks.mStop();
    mGUIStarted = false;
    // The machine goes before the two lists below, since its tables point at their objects.
    mVirtualMachine.reset();
    GSlashCommandObjects.clear();
    GActionObjects.clear();
}

// Returns null for an unknown name. The module stays owned by the manager and is not to be deleted
// by the caller.
InterfaceModule* ARVUIManager::getModule(const std::wstring& aName) const
{
    const auto entry = mModules.find(aName);
    return entry != mModules.end() ? entry->second.get() : nullptr;
}

// Tells only the module's own flag. A module enabled here can still be refused for its version or
// a dependency.
bool ARVUIManager::isModuleEnabled(const std::wstring& aName) const
{
    const InterfaceModule* module = getModule(aName);
    return module != nullptr && module->mEnabled;
}

std::vector<std::wstring> ARVUIManager::getModuleNames() const
{
    std::vector<std::wstring> names;
    names.reserve(mModules.size());
    for (const auto& [name, module] : mModules)
        names.push_back(name);
    return names;
}

// Returns false and leaves aInfo untouched when the module is unknown.
bool ARVUIManager::getModuleInfo(const std::wstring& aName, ModuleInfo& aInfo) const
{
    const InterfaceModule* module = getModule(aName);
    if (module == nullptr)
        return false;
    aInfo.mDescription = module->mDescription;
    aInfo.mVersion = module->mVersion;
    aInfo.mLayoutVersion = module->mLayoutVersion;
    return true;
}

// An unknown module, an unknown key and an empty value all give an empty string.
std::wstring ARVUIManager::getModuleMetadata(const std::wstring& aName, const std::wstring& aKey) const
{
    const InterfaceModule* module = getModule(aName);
    if (module == nullptr)
        return {};
    const auto entry = module->mMetadata.find(aKey);
    return entry != module->mMetadata.end() ? entry->second : std::wstring();
}

// Leaves out flagged modules from the common folder, which load in every state regardless of the
// flag.
void ARVUIManager::getFlaggedModuleNames(std::vector<std::string>& aNames) const
{
    aNames.clear();
    for (const auto& [name, module] : mModules)
        if (!module->mInCommonFolder && module->mCreatorFlag)
            aNames.push_back(Narrow(name));
}

// Commands and actions ------------------------------------------------------

void ARVUIManager::registerModuleCommands(InterfaceModule& aModule)
{
    for (const ARVTableOfContents::cmd__CommandType* declaration : aModule.mCommands)
    {
        // Tested inside the loop, so modules without commands can load before a text command
        // manager is set.
        if (mTextCmdMgr == nullptr)
            appFailAssert("NULL != mTextCmdMgr", __FILE__, __LINE__);
        // These back the pointers in the command, so they must live until registerCommand has
        // returned.
        std::deque<DRXTextCmds::cmd__MandatoryParamType> mandatory;
        std::deque<DRXTextCmds::cmd__OptionalParamType> optional;
        DRXTextCmds::cmd__CommandType command = ToCommand(nullptr, *declaration, mandatory, optional);
        std::string problem;
        const DRX::SharedRef<DRX::TextCmd> handle = mTextCmdMgr->registerCommand(command, &problem);
        // A refused command is only logged. The loop goes on and the Lua entry is still made.
        if (!problem.empty())
            debugf("Warning", "Command of module %s not registered: %s", Narrow(aModule.mName).c_str(),
                   problem.c_str());
        const std::string key = Narrow(declaration->EventName != nullptr ? declaration->EventName : L"");
        mSlashCommands.push_back(key);
        UISlashCommand& object = GSlashCommandObjects.emplace_back();
        object.mCommand = handle.get();
        if (mVirtualMachine)
        {
            // Table, key and value are pushed in this order for storeField, which sets
            // Commands[key] to the object.
            mVirtualMachine->getGlobal("Commands");
            mVirtualMachine->pushString(key);
            mVirtualMachine->pushObject(&object);
            mVirtualMachine->storeField();
        }
    }
}

void ARVUIManager::registerModuleActions(InterfaceModule& aModule)
{
    // True from the second load on. The first load hands the groups to the binding manager, later
    // ones only renew the Lua objects, which went away with the old machine.
    const bool registered = std::exchange(aModule.mActionGroupsRegistered, true);
    for (const ARVTableOfContents::action__ActionGroupType* declaration : aModule.mActionGroups)
    {
        for (const auto& action : declaration->action)
        {
            const std::wstring text = action.event != nullptr ? action.event : L"";
            mBindableActions.push_back(text);
            UIBindableAction& object = GActionObjects.emplace_back();
            object.mName = text;
            if (mVirtualMachine)
            {
                mVirtualMachine->getGlobal("Actions");
                mVirtualMachine->pushString(Narrow(text));
                mVirtualMachine->pushObject(&object);
                mVirtualMachine->storeField();
            }
        }
        // The binding manager keeps the groups across interface restarts.
        if (!registered)
        {
            ARVBindableActions::action__ActionGroupType group;
            ToActionGroup(nullptr, *declaration, group);
            BindableActionManager::GetInstance().addActionGroup(group);
        }
    }
}

// Window states and saved variables ------------------------------------------

std::wstring ARVUIManager::windowStatesPath() const
{
    // State 1 keeps its window states in the user folder, any other state in the character folder.
    return JoinFile(mState == 1 ? GUserFolder() : GCharacterFolder(), L"WindowStates.xml");
}

std::wstring ARVUIManager::savedVariablesPath(const InterfaceModule& aModule, bool aCharacter) const
{
    // A module named "Foo" uses "Foo - Saved Vars.lua" in both folders.
    return JoinFile(aCharacter ? GCharacterFolder() : GUserFolder(), aModule.mName + L" - Saved Vars.lua");
}

void ARVUIManager::loadWindowStates()
{
    // Called once per GUI start, after the unload emptied the map.
    mWindowStates.clear();
    const std::wstring path = windowStatesPath();
    if (path.empty())
        return;
    std::string text;
    std::string error;
    const std::string file = std::filesystem::path(path).string();
    switch (DRX::readDocumentFile(file, text, error))
    {
    // A missing file is normal, for example on a first run, and so raises no warning.
    case EFileRead::Missing: return;
    case EFileRead::Refused:
        debugf("Warning", "Window states: %s %s; the saved states are not used", file.c_str(), error.c_str());
        return;
    case EFileRead::Read: break;
    }
    struct soap* soap = soap_new1(SOAP_XML_TREE | SOAP_XML_IGNORENS);
    if (soap == nullptr)
        throw std::bad_alloc();
    soap_set_namespaces(soap, ARVUIPersistence_namespaces);
    DRX::SoapDocumentText document(std::move(text));
    document.attach(*soap);
    ARVUIPersistence::gui__WindowSaveType save;
    save.soap_default(soap);
    // Collected apart and moved into the member only after a complete read, so a damaged file
    // leaves the map empty and not half filled.
    std::map<CEGUI::String, SavedWindowState> states;
    bool read = soap_begin_recv(soap) == SOAP_OK && save.soap_get(soap, "WindowSave", nullptr) != nullptr &&
                soap_end_recv(soap) == SOAP_OK;
    // A state without one of its required children fails the generated
    // reader, and with it the whole file.
    if (read)
    {
        // A missing coordinate counts as zero.
        auto dim = [](const ARVUIPersistence::gui__UDim* aDim) {
            return aDim != nullptr ? CEGUI::UDim(aDim->scale, aDim->offset) : CEGUI::UDim(0, 0);
        };
        auto vec = [&](const ARVUIPersistence::gui__UVector2* aVector) {
            return aVector != nullptr ? CEGUI::UVector2(dim(aVector->x), dim(aVector->y)) : CEGUI::UVector2();
        };
        for (const auto* record : save.states)
        {
            // A record without its name, area or position is dropped.
            if (record == nullptr || record->version < 0 || record->name == nullptr || record->area == nullptr ||
                record->position == nullptr)
                continue;
            SavedWindowState state;
            state.mArea = CEGUI::URect(vec(record->area->min_), vec(record->area->max_));
            state.mPosition = vec(record->position);
            state.mVersion = record->version;
            // A record without a layout version counts as 0, so applySavedWindowState ignores it
            // for a module whose layout version is 1 or more.
            state.mLayoutVersion = record->layoutVersion != nullptr ? *record->layoutVersion : 0;
            state.mAlpha = record->alpha;
            state.mVisible = record->visible;
            // Of two records with the same name the first is kept, as emplace does not replace an
            // entry.
            states.emplace(Narrow(record->name).c_str(), state);
        }
        // The start's own (1, 1) comes after this and is ignored then.
        if (ARVGUISystem* gui = ARVGUISystem::Get(); gui != nullptr && save.scale != nullptr && *save.scale > 0.05f)
            gui->initForcedScale(*save.scale, *save.scale);
    }
    // Frees the records the reader made, then its other data, then the context. The states above
    // are copies and survive this.
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
    if (read)
        mWindowStates = std::move(states);
}

void ARVUIManager::applySavedWindowState(GameWindow& aWindow)
{
    CEGUI::Window* window = aWindow.getRootWindow();
    if (window == nullptr)
        return;
    const auto entry = mWindowStates.find(window->getName());
    // A saved state older than the module's layout is ignored, so a changed layout is not forced
    // into old positions: saved version 3 is dropped for layout 4, while 4 or higher applies. A
    // window without an owner has nothing to compare and keeps its layout.
    if (entry != mWindowStates.end() && aWindow.getOwner() != nullptr &&
        entry->second.mLayoutVersion >= aWindow.getOwner()->mLayoutVersion)
        applyWindowState(*window, entry->second);
}

void ARVUIManager::applyWindowState(CEGUI::Window& aWindow, const SavedWindowState& aState)
{
    aWindow.setArea(aState.mArea);
    // Set after the area, so the recorded position wins over the corner of the area, while the
    // size still comes from the area.
    aWindow.setPosition(aState.mPosition);
    aWindow.setAlpha(aState.mAlpha);
    // Visibility is restored only for windows whose layout sets SaveVis to true. Others keep what
    // the layout or script gave them.
    if (aWindow.isUserStringDefined("SaveVis") &&
        CEGUI::PropertyHelper<bool>::fromString(aWindow.getUserString("SaveVis")))
        aWindow.setVisible(aState.mVisible);
}

void ARVUIManager::captureWindowState(SavedWindowState& aState, const CEGUI::Window& aWindow)
{
    aState.mArea = aWindow.getArea();
    aState.mPosition = aWindow.getPosition();
    aState.mAlpha = aWindow.getAlpha();
    // Takes the parents into account: a window that is shown itself but sits in a hidden parent is
    // recorded as not visible.
    aState.mVisible = aWindow.isEffectiveVisible();
}

void ARVUIManager::saveWindowStates()
{
    // Updates the map with the windows that exist now. Entries read from the file whose windows
    // were not created this time stay in it and are written back, so their states are not lost.
    for (const auto& window : mWindows)
    {
        CEGUI::Window* root = window->getRootWindow();
        if (root == nullptr)
            continue;
        auto [entry, added] = mWindowStates.try_emplace(root->getName());
        if (added && window->getOwner() != nullptr)
        {
            entry->second.mVersion = window->getOwner()->mVersion;
            entry->second.mLayoutVersion = window->getOwner()->mLayoutVersion;
        }
        captureWindowState(entry->second, *root);
    }
    const std::wstring path = windowStatesPath();
    if (path.empty())
        return;
    struct soap* soap = soap_new1(SOAP_XML_TREE | SOAP_XML_NOTYPE);
    if (soap == nullptr)
        throw std::bad_alloc();
    soap_set_namespaces(soap, ARVUIPersistence_namespaces);
    ARVUIPersistence::gui__WindowSaveType save;
    save.soap_default(soap);
    // The scale in force, whatever the file said.
    float scale = ARVGUISystem::Get() != nullptr ? ARVGUISystem::Get()->getForcedScale().d_x : 1.0f;
    // The record keeps a pointer to the local variable, which must live until soap_put has run.
    save.scale = &scale;
    // The records point into these two deques, whose elements stay put as more are added. In a
    // vector, growth would move the strings and numbers and break the earlier records.
    std::deque<std::wstring> names;
    std::deque<int> layoutVersions;
    auto dim = [&](const CEGUI::UDim& aDim) {
        auto* value = ARVUIPersistence::soap_new_gui__UDim(soap);
        value->scale = aDim.d_scale;
        value->offset = aDim.d_offset;
        return value;
    };
    auto vec = [&](const CEGUI::UVector2& aVector) {
        auto* value = ARVUIPersistence::soap_new_gui__UVector2(soap);
        value->x = dim(aVector.d_x);
        value->y = dim(aVector.d_y);
        return value;
    };
    for (const auto& [name, state] : mWindowStates)
    {
        // Allocated in the soap context, as are the parts below, and freed together by
        // soap_destroy.
        auto* record = ARVUIPersistence::soap_new_gui__WindowStateType(soap);
        record->name = names.emplace_back(DRX::widen(name.c_str())).data();
        record->version = state.mVersion;
        record->layoutVersion = &layoutVersions.emplace_back(state.mLayoutVersion);
        record->area = ARVUIPersistence::soap_new_gui__URect(soap);
        record->area->min_ = vec(state.mArea.d_min);
        record->area->max_ = vec(state.mArea.d_max);
        record->position = vec(state.mPosition);
        record->alpha = state.mAlpha;
        record->visible = state.mVisible;
        save.states.push_back(record);
    }
    std::ostringstream out;
    // Built in memory first, so a failure while writing the XML leaves the file on disk untouched.
    soap->os = &out;
    const bool written = soap_begin_send(soap) == SOAP_OK && save.soap_put(soap, "WindowSave", nullptr) == SOAP_OK &&
                         soap_end_send(soap) == SOAP_OK;
    soap->os = nullptr;
    soap_destroy(soap);
    soap_end(soap);
    soap_free(soap);
    std::string error;
    // Written beside the old file and renamed over it: a crash leaves one or
    // the other whole.
    if (written && !ReplaceFile(path, out.str(), error))
        debugf("Warning", "Window states not saved: %s", error.c_str());
}

void ARVUIManager::loadSavedVariables(InterfaceModule& aModule)
{
    if (!mVirtualMachine)
        return;
    std::vector<std::string> names;
    // The names from both lists are passed along with each of the two files.
    for (const auto* list : {&aModule.mMachineVariables, &aModule.mCharacterVariables})
        for (const std::wstring& name : *list)
            names.push_back(Narrow(name));
    Guarded("Saved variables", [&] {
        const std::wstring machine = savedVariablesPath(aModule, false);
        std::error_code error;
        // For a missing file file_size returns its largest value, which passes the first test, so
        // the error check is needed too. An empty file is skipped.
        if (!machine.empty() && std::filesystem::file_size(machine, error) > 0 && !error)
            if (!mVirtualMachine->loadSavedVariables(std::filesystem::path(machine).string(), names))
                return;
        // This and the return above leave only the lambda. The character file is read second, so
        // where both files set a name its value is the one that stays, and a failed machine file
        // means that it is not read at all.
        if (mState != 2)
            return;
        const std::wstring character = savedVariablesPath(aModule, true);
        if (!character.empty() && std::filesystem::file_size(character, error) > 0 && !error)
            mVirtualMachine->loadSavedVariables(std::filesystem::path(character).string(), names);
    });
}

void ARVUIManager::saveSavedVariables(InterfaceModule& aModule)
{
    // The machine variables are written in every state, the character ones only in state 2,
    // matching what loadSavedVariables reads.
    writeSavedVariables(savedVariablesPath(aModule, false), aModule.mMachineVariables);
    if (mState == 2)
        writeSavedVariables(savedVariablesPath(aModule, true), aModule.mCharacterVariables);
}

bool ARVUIManager::writeSavedVariables(const std::wstring& aPath, const std::vector<std::wstring>& aNames)
{
    if (aPath.empty())
        return false;
    if (aNames.empty())
    {
        // A module that no longer declares variables has its old file removed. The error code
        // keeps remove from throwing, and the result is true either way.
        std::error_code error;
        std::filesystem::remove(aPath, error);
        return true;
    }
    if (!mVirtualMachine)
        return false;
    // Collected in memory so that ReplaceFile can compare the text with the file and skip the
    // write when nothing changed.
    std::ostringstream out;
    for (const std::wstring& name : aNames)
        mVirtualMachine->serializeGlobal(out, Narrow(name));
    std::string error;
    if (!ReplaceFile(aPath, out.str(), error))
    {
        debugf("Warning", "Saved variables not written: %s", error.c_str());
        return false;
    }
    return true;
}

// Services ---------------------------------------------------------------

std::string ARVUIManager::executeString(const CEGUI::String& aSource)
{
    // Without a Lua machine, as between an unload and the next start, the source is not run and
    // the result is empty.
    return mVirtualMachine ? mVirtualMachine->executeString(aSource.c_str()) : std::string();
}

void ARVUIManager::setDragInfo(std::int32_t aType, std::int32_t aValue1, std::int32_t aValue2)
{
    mDrag = DragInfo{aType, aValue1, aValue2};
}

int ARVUIManager::getExternalWindowIDForName(const std::wstring& aName)
{
    return ARVExternalWindowManager::GetInstance().getExternalWindowIDForName(aName);
}

namespace
{
    GFxMovieView* WindowMovie(const std::wstring& aWindow)
    {
        // The cast gives null both for a window that is not found and for a module of another
        // kind, so callers need a single check.
        const auto* module =
            dynamic_cast<const FlashExternalWindowModule*>(ARVExternalWindowManager::GetInstance().findModule(aWindow));
        return module != nullptr ? module->getMovie() : nullptr;
    }
}

// An empty result can also mean that the window has no movie. Use the return value of
// sendMovieCommand where the difference matters.
std::string ARVUIManager::getMovieVariable(const std::wstring& aWindow, const std::string& aName) const
{
    const GFxMovieView* movie = WindowMovie(aWindow);
    return movie != nullptr ? movie->GetVariable(aName) : std::string();
}

bool ARVUIManager::sendMovieCommand(const std::wstring& aWindow, const std::string& aCommand,
                                    const std::string& aArgument)
{
    GFxMovieView* movie = WindowMovie(aWindow);
    if (movie == nullptr)
        return false;
    movie->SendCommand(aCommand, aArgument);
    return true;
}

CEGUI::Window* ARVUIManager::getWindow(const CEGUI::String& aName) const
{
    if (!mGUIStarted)
        return nullptr;
    CEGUI::Window* root = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    if (root == nullptr)
        return nullptr;
    // The root is compared separately because getChildRecursive looks only at the windows below
    // it.
    if (root->getName() == aName)
        return root;
    return root->getChildRecursive(aName);
}

CEGUI::Font* ARVUIManager::getFont(const CEGUI::String& aName) const
{
    if (!mGUIStarted)
        return nullptr;
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    // Asked before get(), which throws for an unknown name. The order of choice is the named font,
    // the configured default font, then the context's own default, which may be null.
    if (fonts.isDefined(aName))
        return &fonts.get(aName);
    if (!mDefaultFontName.empty() && fonts.isDefined(mDefaultFontName.c_str()))
        return &fonts.get(mDefaultFontName.c_str());
    return CEGUI::System::getSingleton().getDefaultGUIContext().getDefaultFont();
}

bool ARVUIManager::pushCursor(const CEGUI::String& aImageName)
{
    if (!mGUIStarted)
        return false;
    CEGUI::MouseCursor& cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor();
    const CEGUI::Image* current = cursor.getDefaultImage();
    // Remembers the name and not the image pointer, with an empty name for "no default image". It
    // is pushed even if the new image turns out to be unknown, so each successful push still
    // matches one popCursor.
    mCursorStack.push_back(current != nullptr ? current->getName() : CEGUI::String());
    Guarded("Cursor", [&] { cursor.setDefaultImage(aImageName); });
    return true;
}

bool ARVUIManager::popCursor()
{
    if (mCursorStack.empty() || !mGUIStarted)
        return false;
    CEGUI::MouseCursor& cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor();
    // Copied, not referenced, because the pop on the next line destroys the element.
    const CEGUI::String name = mCursorStack.back();
    mCursorStack.pop_back();
    Guarded("Cursor", [&] {
        if (name.empty())
            cursor.setDefaultImage(static_cast<const CEGUI::Image*>(nullptr));
        else
            cursor.setDefaultImage(name);
    });
    return true;
}
