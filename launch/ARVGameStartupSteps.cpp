#include "launch/ARVGameStartupSteps.h"
#include "launch/CommandWorldActions.h"

#include "commands/ARVDebugOverlay.h"
#include "commands/ARVGameCommands.h"
#include "commands/ARVTextCommandMgr.h"
#include "commands/ObjectLifetime.h"
#include "common/DRXCrashNames.h"
#include "common/DRXFileSystem.h"
#include "common/DRXString.h"
#include "cooked/CookedEntityServices.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/ARVHomeless.h"
#include "entities/BWClassMap.h"
#include "entities/CharacterSaveFolders.h"
#include "entities/EntityEngineClasses.h"
#include "entities/GameAccountHost.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "entities/localplayer/GameAccountEngineHost.h"
#include "entities/localplayer/GameProxyPlayerHost.h"
#include "entities/localplayer/LocalPlayer.h"
#include "entities/localplayer/PlayerMapTravelHost.h"
#include "events/ARVEventManager.h"
#include "events/CommandEvents.h"
#include "events/EntityEvents.h"
#include "gameplay/Communicator.h"
#include "gameplay/GameplayStartup.h"
#include "input/ActionSet.h"
#include "input/BindableActionManager.h"
#include "input/KeyMap.h"
#include "input/SystemOptionManager.h"
#include "launch/ARVAbilityScriptHost.h"
#include "launch/ARVChatScriptHost.h"
#include "launch/ARVDisplayLoss.h"
#include "launch/ARVItemScriptHost.h"
#include "launch/ARVMinigameScriptHost.h"
#include "launch/ARVMissionScriptHost.h"
#include "launch/CompositingStartup.h"
#include "launch/FrontEndMap.h"
#include "net/EntityDescriptionMap.h"
#include "net/UBWNetDriver.h"
#include "net/UnrealMessageCallback.h"
#include "net/login/WebLoginStarter.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnViewport.h"
#include "platform/server/BWResource.h"
#include "platform/server/ServerConnection.h"
#include "player/AARVController_Player.h"
#include "player/AARVGameInfo.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "player/UARVViewportClient.h"
#include "player/appearance/AppearanceLog.h"
#include "player/appearance/BodyVisualizationManager.h"
#include "ui/ARVGUISystem.h"
#include "ui/ARVInputRouting.h"
#include "ui/ARVUIManager.h"
#include "ui/ExternalWindowManager.h"
#include "ui/fonts/ARVCacheFont.h"
#include "ui/render/UE3Renderer.h"
#include "ui/script/ARVScriptedWindow.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"
#include "widgets/RichTextEditbox.h"
#include "widgets/RichTextItemEntry.h"
#include "world/ARVPrebuild.h"
#include "world/CoverInfo.h"
#include "world/GameWorldConstants.h"
#include "world/LevelScripting.h"
#include "world/MapScriptHost.h"
#include "world/Portrait.h"
#include "world/WorldActors.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnMsgBox.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/UAnimNotify_ARVSound.h"

#include <filesystem>
#include <list>
#include <utility>

namespace
{
    namespace fs = std::filesystem;

    ARVStartupSteps* GStepsInUse = nullptr;

    // Live until process exit: the entity manager and the account reach the
    // cooked data through them from start-up to shut-down.
    CookedEntityServices& CookedServices()
    {
        static CookedEntityServices services;
        return services;
    }
    CookedAccountHost& CookedAccount()
    {
        static CookedAccountHost host;
        return host;
    }

    // The save folders of the input files: the character's once one is
    // chosen, the user's always.
    std::wstring CharacterFolder()
    {
        const FString folder = GetCharacterSaveDir();
        return folder == UnknownCharacterSaveDir ? std::wstring() : std::wstring(folder);
    }
    std::wstring UserFolder()
    {
        return std::wstring(GetUserSaveDir());
    }

    // The objects a start makes for the program's life are found by name
    // rather than kept: the engine's exit destroys every object, so a later
    // start in the same process (a test's) makes them again.
    const FName ViewportClientName = L"ARVViewportClient";

    UARVViewportClient* ViewportClient()
    {
        UObject* outer = UObject::GetTransientOuter();
        if (UObject* found = UObject::StaticFindObject(UARVViewportClient::StaticClass(), outer, ViewportClientName))
            return static_cast<UARVViewportClient*>(found);
        auto* client = ConstructObject<UARVViewportClient>(UARVViewportClient::StaticClass(), outer, ViewportClientName);
        if (client == nullptr)
            return nullptr;
        client->AddToRoot();
        client->LoadConfig();
        return client;
    }

    // A rooted font of the read-outs; null (logged by the factory) when the
    // face cannot be loaded.
    UFont* ReadOutFont(const wchar_t* aName, float aHeight)
    {
        if (UObject* found = UObject::StaticFindObject(UARVCacheFont::StaticClass(), UObject::GetTransientOuter(), aName))
            return static_cast<UFont*>(found);
        auto* factory = ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
        if (factory == nullptr)
            return nullptr;
        factory->FontName = L"DejaVuSans";
        factory->Height = aHeight;
        return static_cast<UFont*>(factory->FactoryCreateNew(UARVCacheFont::StaticClass(), UObject::GetTransientOuter(),
                                                             FName(aName), RF_RootSet));
    }

    // The entity layer's state changes: a change only when the state differs.
    void ChangeInterfaceState(int aState)
    {
        debugf("DevUI", "User interface state %d requested", aState);
        ARVUIManager& ui = ARVUIManager::GetInstance();
        if (aState == 1)
            ui.enterStartupState();
        else
            ui.enterGameState();
    }

    // Once a character is in the world: its own bindings replace the
    // defaults, and a crash package is named after it (a play request alone
    // names nothing: it may fail).
    struct SavedBindingsLoader
    {
        void onCellCreated(const Event_Entity_ProxyPlayerCellCreated*, void*)
        {
            BindableActionManager::GetInstance().loadSavedBindings();
            SetCurrentCharacterName(GetCharacterName());
        }
    };
}

ARVStartupSteps& ARVGetStartupSteps()
{
    static ARVGameStartupSteps steps;
    return GStepsInUse != nullptr ? *GStepsInUse : steps;
}

ARVStartupSteps* ARVSetStartupSteps(ARVStartupSteps* aSteps)
{
    return std::exchange(GStepsInUse, aSteps);
}

void ARVGameStartupSteps::SetOptionFactories()
{
    SystemOptionManager::setSaveFolder(&UserFolder);
    SystemOptionManager::GetInstance().registerDefaultCreators();
}

void ARVGameStartupSteps::LoadOptionGroups(const std::string& aPath)
{
    debugf("Init", "Option declarations: %s", aPath.empty() ? "(no XMLPath)" : aPath.c_str());
    if (aPath.empty())
        return;
    SystemOptionManager& options = SystemOptionManager::GetInstance();
    options.loadOptionGroups(aPath);
    debugf("Init", "Options: %zu group(s)", options.getGroupCount());
}

void ARVGameStartupSteps::InitResourceManager(const std::vector<std::string>& aArguments)
{
    debugf("Init", "Resource root: %s", aArguments.size() > 1 ? aArguments[1].c_str() : "(none)");
    std::vector<const char*> arguments;
    arguments.reserve(aArguments.size());
    for (const std::string& argument : aArguments)
        arguments.push_back(argument.c_str());
    if (!BWResource::init(static_cast<int>(arguments.size()), arguments.data()))
        debugf("Warning", "The resource manager could not be set up; entity definitions will not load");

    // The rest of the server platform's start-up: its engine classes, its
    // message bridge into the log, and the web login in front of the
    // game server's log-on.
    static WebLoginStarter webLogin;
    UBWNetDriver::RegisterClasses();
    UnrealMessageCallback::Install();
    ServerConnection::setLogOnStarter(&webLogin);
}

void ARVGameStartupSteps::CreateAppearanceLog()
{
    debugf("Init", "Appearance log %s", ARVAppearanceLog::GetInstance().path().c_str());
}

void ARVGameStartupSteps::LoadEntityDescriptions()
{
    // Every entity manager from here on has the program's local player.
    GameLocalPlayer::Install();
    RegisterEntityEngineClasses();
    if (!BWClassMap::InitEntityClassTable())
        debugf("Warning", "The entity definitions could not be loaded; see the log");
    else if (const EntityDescriptionMap* map = GameEntityManager::GetInstance().getEntityDescriptionMap())
    {
        debugf("Init", "Entity definitions: %d entity types", static_cast<int>(map->size()));
        // The server connection refuses creations of types the definitions lack.
        ServerConnection::setEntityDescriptions(map);
    }
}

void ARVGameStartupSteps::RegisterEntityClasses()
{
    GameEntityManager::registerEntityClasses();
    // The player character's engine classes: entities stand as game pawns,
    // and the local player steers through the game's controller and camera
    // (registered here, so that [Engine.GameInfo] PlayerControllerClassName
    // finds it when the engine spawns the player's controller).
    GameEntityManager::setGamePawnClass(AARVGamePawn::StaticClass());
    AARVGameInfo::StaticClass();
    AARVSequenceTargetDummy::StaticClass();
    // Native classes that script content of both modes names: the prebuild
    // assets and the network-driver package's test class.
    UARVPrebuild::StaticClass();
    UTestIpDrv::StaticClass();
    RegisterARVAnimClasses();
    debugf("Init", "Client entity classes registered; pawns are %s, the player's controller %s",
           appToUTF8(AARVGamePawn::StaticClass()->GetName()).c_str(),
           appToUTF8(AARVController_Player::StaticClass()->GetName()).c_str());
}

void ARVGameStartupSteps::CreateCommunicator()
{
    GameplayStartup::install();
    ARVChatScriptHost::install();
    ARVAbilityScriptHost::install();
    MapScriptHost::installProgram();
    ARVItemScriptHost::install();
    ARVMissionScriptHost::install();
    ARVMinigameScriptHost::install();
    // What a typed line tells the player goes to the chat from now on.
    ARVTextCommandMgr::setFeedbackSink(
        [](const std::wstring& aText) { Communicator::GetInstance().writeLocalFeedback(aText); });
    debugf("Init", "Chat communicator created");
}

void ARVGameStartupSteps::LoadSlashCommands(std::istream& aCommands)
{
    LoadSlashCommandFile(aCommands, "slash-command file");
}

void ARVGameStartupSteps::CreateCommandHandlers()
{
    // The game's handlers live as long as the manager (their host is the
    // program's default: the chat, the local player, the current level);
    // the chat lines go to the server until the communicator takes them;
    // engine objects are timed for the object-lifetime report from here on.
    ARVGameCommands::GetInstance();
    CommandWorldActions::Install();
    ObjectLifetime::install();
    debugf("Init", "Slash-command handlers and object-lifetime hooks installed");
}

void ARVGameStartupSteps::LoadSlashCommandFile(std::istream& aCommands, const std::string& aPath)
{
    ARVTextCommandMgr& commands = ARVTextCommandMgr::GetInstance();
    // A file that cannot be read is logged by the manager (with its name and
    // line) and adds nothing; start-up goes on.
    if (commands.loadCommandList(aCommands, aPath))
        debugf("Init", "Slash commands: %s, %zu declared", aPath.c_str(), commands.getCommands().size());
}

void ARVGameStartupSteps::InstallScriptedWindowFactory()
{
    GameWindowFactorySlot() = &createARVScriptedWindow;
    // Scripts bind game events by name, module commands and actions through
    // their handlers; the interface's Lua state takes the names for "Events".
    ARVScript::registerGameEvents();
    ARVScript::installCommandHandlers();
    ARVScript::registerUICommandEventTypes(EventTypeRegistry::GetInstance());
    debugf("Init", "Scripted-window factory installed, %zu game events", ScriptedWindow::getGameEventCreators().size());
}

void ARVGameStartupSteps::StartUserInterface()
{
    // The widget library is bound at load time; its widgets join each GUI
    // system as the interface creates it (CEGUI::registerARVWidgets).
    debugf("Init", "Widget library: %s and %s, registered with each GUI system",
           CEGUI::RichTextEditbox::WidgetTypeName.c_str(), CEGUI::RichTextItemEntry::WidgetTypeName.c_str());
    // The manager finds the modules, then builds state 1 (its GUI system on
    // the engine renderer, in the game viewport) at once; the hooks put it
    // after the event types, the bindable actions and the built-in slash
    // commands, so that the scripts of state 1 see them.
    ARVUIManager::setSaveFolders(&UserFolder, &CharacterFolder);
    GameProxyPlayerEngineHost::setUIStateSink(&ChangeInterfaceState);
    ARVUIManager& ui = ARVUIManager::GetInstance();
    ui.setTextCommandManager(&ARVTextCommandMgr::GetInstance());
    if (ARVGUISystem::Get() == nullptr)
        debugf("Warning", "The program runs without its interface");
    debugf("Init", "User-interface manager: %zu module(s) found", ui.getModules().size());
    InstallDebugOverlay();
    StartInputAndExternalWindows();
    StartSignInMusic();
}

void ARVGameStartupSteps::InstallDebugOverlay()
{
    // The display switches' read-outs over every frame, each kind in its own
    // font (rooted).
    ARVDebugOverlay::setFonts(ReadOutFont(L"ARVReadOutFont", 14.0f), ReadOutFont(L"ARVFrameTimeFont", 16.0f));
    FViewport::SetOverlay(&ARVDebugOverlay::draw);
}

void ARVGameStartupSteps::StartInputAndExternalWindows()
{
    // The window's input goes to the interface first, then to the key map.
    ARVInputRouting::GetInstance().attach(FViewport::Get());
    if (FViewport::Get() != nullptr && FViewport::Get()->HasWindow() && !ARVWatchDisplayLoss(FViewport::Get()->GetWindow()))
        debugf("Warning", "The window's display connection is not watched: a lost display ends the program at once");
    // Flash windows: movies from the interface's "Movies" folder.
    ARVExternalWindowManager& windows = ARVExternalWindowManager::GetInstance();
    windows.setMovieFolder(DRX::joinPath(ARVGUISystem::InterfaceFolder(), "Movies"));
    if (ARVGUISystem* gui = ARVGUISystem::Get())
        gui->getRenderer()->setExternalWindowHost(&windows);
    debugf("Init", "Input routing on the %s viewport; external-window manager with movies in %s",
           FViewport::Get() != nullptr && FViewport::Get()->HasWindow() ? "window's" : "headless",
           windows.getMovieFolder().c_str());
}

void ARVGameStartupSteps::RegisterCommandEvents()
{
    registerCommandEventTypes();
    debugf("Init", "Command event types registered (key actions, editor and slash commands)");
}

void ARVGameStartupSteps::RegisterNetworkEvents()
{
    ::RegisterNetworkEvents();
    debugf("Init", "Network event types and server call bindings registered");
}

void ARVGameStartupSteps::ConnectCompositorReleaseCallbacks()
{
    InstallCompositing();
    debugf("Init", "Compositor release callbacks connected; pawns wear the sample parts composited into one mesh");
}

void ARVGameStartupSteps::StartAudio()
{
    // The first GetInstance starts the sound-event system; silent (and said
    // once) on a machine without a sound device.
    ARVAudioDevice* device = ARVAudioDevice::GetInstance();
    if (!device->loadProjects())
        debugf("Warning", "No sound projects: [FMODAudio.Projects] is missing from the engine ini");
    AttachSampleFootsteps();
}

void ARVGameStartupSteps::StartSignInMusic()
{
    // The music of the sign-in screen: [ARVGame.Music] SignInMusic, an event
    // path. It plays until a map change stops every event; the component
    // then destroys itself at the next frame.
    ARVAudioDevice* device = ARVAudioDevice::Find();
    FString path;
    if (device == nullptr || GConfig == nullptr || !GConfig->GetString(L"ARVGame.Music", L"SignInMusic", path, GEngineIni))
        return;
    if (device->createComponent(nullptr, path, true, false) == nullptr)
        debugf("Warning", "Sign-in music %s could not be played", appToUTF8(path).c_str());
}

void ARVGameStartupSteps::CreateKeyMap()
{
    KeyMap::GetInstance();
    KeyMap::setInputEventHub(&ARVEventManager::GetInstance());
    BindableActionManager::setSaveFolder(&CharacterFolder);
    BindableActionManager::setPlayerFolder(&UserFolder);
    ActionSet::setSaveFolder(&CharacterFolder);
    static SavedBindingsLoader loader;
    ARVEventManager::GetInstance().Connect(&loader, &SavedBindingsLoader::onCellCreated);
    debugf("Init", "Key map ready");
}

void ARVGameStartupSteps::LoadBindableActions(const std::string& aPath)
{
    debugf("Init", "Bindable actions: %s", aPath.empty() ? "(no XMLPath)" : aPath.c_str());
    BindableActionManager& actions = BindableActionManager::GetInstance();
    const bool editorFile = aPath.ends_with("_PIE.xml");
    if (editorFile && !std::filesystem::exists(aPath))
        return; // the editor's extra bindings are optional
    if (aPath.empty() || !actions.loadActions(aPath))
    {
        // Without its key bindings the game cannot be played.
        appMsgf("BinableActionXMLMissing");
        GIsRequestingExit = true;
        return;
    }
    debugf("Init", "Bindable actions: %zu group(s)", actions.getGroupCount());
    // The bindings the player accepted at the start-up screens.
    if (!editorFile)
        actions.loadSavedBindings();
}

void ARVGameStartupSteps::CreateHomeless()
{
    // The sequence test plays on the local player's controlled being.
    ARVHomeless::GetInstance().setProxy(GameEntityManager::GetInstance().getLocalPlayer());
    debugf("Init", "Sequence test command and time of day ready; the editor's handlers wait for the engine console");
}

void ARVGameStartupSteps::CreateCookedData(const FString& aCacheFolder, const std::vector<FString>& aCoverNodeArchives)
{
    // The archives are written: a cache folder inside the read-only content
    // (BASEDIR) is kept at the same place under the writable USERDIR.
    std::string folder = appToUTF8(aCacheFolder);
    const fs::path base = fs::path(appBaseDir()).lexically_normal();
    const fs::path relative = fs::path(folder).lexically_normal().lexically_relative(base);
    if (!appBaseDir().empty() && !appUserDir().empty() && !relative.empty() && *relative.begin() != "..")
        folder = DRX::joinPath(appUserDir(), relative.string());
    debugf("Init", "Cooked-data cache: %s, %zu cover-node archive(s), first %s", folder.c_str(),
           aCoverNodeArchives.size(), aCoverNodeArchives.empty() ? "-" : appToUTF8(aCoverNodeArchives[0]).c_str());
    LibCategoryRegistry::Initialize(DRX::widen(folder), &ARVEventManager::GetInstance());
    CreateCookedCategories(std::list<std::wstring>(aCoverNodeArchives.begin(), aCoverNodeArchives.end()));
    debugf("Init", "Cooked-data categories: %zu", LibCategoryRegistry::GetInstance().size());
    // The entity model's cooked texts, Kismet event sets, interactions,
    // abilities, error texts and character definitions.
    GameEntityManager::GetInstance().setFeatureServices(&CookedServices());
    // The program's account host takes its error texts and character
    // definitions from the cooked data.
    GameAccountEngineHost::Program().setCookedHost(&CookedAccount());
    // The ring-transporter list's region names are cooked texts too.
    PlayerMapTravelEngineHost::SetCookedTexts(&CookedServices());
}

void ARVGameStartupSteps::DestroyCookedData()
{
    if (GameEntityManager* manager = GameEntityManager::Instance())
        manager->setFeatureServices(nullptr);
    GameAccountEngineHost::Program().setCookedHost(nullptr);
    PlayerMapTravelEngineHost::SetCookedTexts(nullptr);
    LibCategoryRegistry::GetInstance().clear();
}

void ARVGameStartupSteps::CreateWorldManagers()
{
    // Made here at the latest; the entity definitions may have made it already.
    GameEntityManager& manager = GameEntityManager::GetInstance();
    // The program's account host (its cooked parts come from the cooked
    // data's step).
    GameAccountHost::Install(&GameAccountEngineHost::Program());
    InstallAppearanceManager(manager);
    // The game's viewport client: its Flash garbage-collection setting goes to
    // the external windows' movie engine once, as the game's start does.
    if (UARVViewportClient* client = ViewportClient())
        client->SetupScaleformGC();
    // The beings move at the speeds the server's world parameters give.
    GameWorldConstants::GetInstance().connect();
    StartLevelScripting();
    FrontEndMap::Install();
    InstallCover();
    StartWorldActors();
    ScenePortraitManager::Install();
    debugf("Init", "Sequence manager, cover tracking and world actors ready");
    // The play-in-editor script manager is the editor's: its registration
    // makes it.
}

void ARVGameStartupSteps::DestroyBodyVisualization()
{
    BodyVisualizationManager::DeleteInstance();
}

void ARVGameStartupSteps::DestroyUserInterface()
{
    ARVInputRouting::GetInstance().attach(nullptr);
    // Writes the window states and saved variables of the state left.
    ARVUIManager::shutdown();
    ARVGUISystem::Shutdown();
    FViewport::SetOverlay(nullptr);
    if (ARVDisplayLost() && FViewport::Get() != nullptr)
        FViewport::Get()->AbandonWindow();
    FViewport::Close();
}

void ARVGameStartupSteps::ShutdownExternalWindows()
{
    ARVExternalWindowManager::GetInstance().shutdown();
    debugf("Exit", "External-window manager shut down");
}

void ARVGameStartupSteps::DisconnectWorldConstants()
{
    GameWorldConstants::GetInstance().disconnect();
}

void ARVGameStartupSteps::DestroyEntityManager()
{
    GameEntityManager::shutdown();
    GameAccountEngineHost::Program().setCookedHost(nullptr);
    if (&GameAccountHost::Get() == &GameAccountEngineHost::Program())
        GameAccountHost::Install(nullptr);
}
