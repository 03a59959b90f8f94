#include "launch/ARVGameStartupSteps.h"

#include "platform/engine/UnLog.h"
#include "commands/events/CommandEvents.h"
#include "common/DRXFileSystem.h"
#include "common/DRXString.h"
#include "cooked/CookedEntityServices.h"
#include "cooked/LibCategoryRegistry.h"
#include "entities/GameAccountHost.h"
#include "entities/ARVHomeless.h"
#include "entities/BWClassMap.h"
#include "entities/EntityEngineClasses.h"
#include "entities/GameEntityManager.h"
#include "entities/PlainPawnAppearance.h"
#include "entities/localplayer/GameAccountEngineHost.h"
#include "entities/localplayer/LocalPlayer.h"
#include "net/UBWNetDriver.h"
#include "net/UnrealMessageCallback.h"
#include "net/login/WebLoginStarter.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "platform/server/BWResource.h"
#include "platform/server/EntityDescriptionMap.h"
#include "platform/server/ServerConnection.h"
#include "ui/script/ARVScriptedWindow.h"
#include "widgets/RichTextEditbox.h"
#include "widgets/RichTextItemEntry.h"
#include "ui/ARVGUISystem.h"

#include <filesystem>
#include <list>
#include <typeinfo>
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

    // A step whose subsystem is not part of the program yet.
    void Waits(const char* aStep, const char* aSubsystem)
    {
        debugf("Init", "%s: waits for the %s", aStep, aSubsystem);
    }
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
    Waits("Option factories", "input bindings and options");
}

void ARVGameStartupSteps::LoadOptionGroups(const std::string& aPath)
{
    debugf("Init", "Option declarations: %s", aPath.empty() ? "(no XMLPath)" : aPath.c_str());
    Waits("Option declarations", "input bindings and options");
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
    Waits("Appearance log", "player character");
}

void ARVGameStartupSteps::LoadEntityDescriptions()
{
    // Every entity manager from here on has the program's local player.
    GameLocalPlayer::Install();
    RegisterEntityEngineClasses();
    if (!BWClassMap::InitEntityClassTable())
        debugf("Warning", "The entity definitions could not be loaded; see the log");
    else if (const EntityDescriptionMap* map = GameEntityManager::GetInstance().getEntityDescriptionMap())
        debugf("Init", "Entity definitions: %d entity types", static_cast<int>(map->size()));
}

void ARVGameStartupSteps::RegisterEntityClasses()
{
    GameEntityManager::registerEntityClasses();
    debugf("Init", "Client entity classes registered");
}

void ARVGameStartupSteps::CreateCommunicator()
{
    Waits("Communicator", "gameplay features");
}

void ARVGameStartupSteps::LoadSlashCommands(std::istream&)
{
    Waits("Slash commands", "text commands");
}

void ARVGameStartupSteps::InstallScriptedWindowFactory()
{
    GameWindowFactorySlot() = &createARVScriptedWindow;
    debugf("Init", "Scripted-window factory installed");
}

void ARVGameStartupSteps::StartUserInterface()
{
    // The widget library is bound at load time; its widgets join each GUI
    // system as the interface creates it (CEGUI::registerARVWidgets).
    debugf("Init", "Widget library: %s and %s, registered with each GUI system",
           CEGUI::RichTextEditbox::WidgetTypeName.c_str(), CEGUI::RichTextItemEntry::WidgetTypeName.c_str());
    // The GUI system on the engine renderer, in the game viewport; the
    // interface's manager and its modules come with it later.
    if (!ARVGUISystem::Start())
        debugf("Warning", "The program runs without its interface");
}

void ARVGameStartupSteps::RegisterCommandEvents()
{
    ::RegisterCommandEvents();
    debugf("Init", "Command event types registered (key actions and the commands built so far)");
}

void ARVGameStartupSteps::RegisterNetworkEvents()
{
    ::RegisterNetworkEvents();
    debugf("Init", "Network event types and server call bindings registered");
}

void ARVGameStartupSteps::ConnectCompositorReleaseCallbacks()
{
    Waits("Compositor release callbacks", "player character");
}

void ARVGameStartupSteps::StartAudio()
{
    Waits("Audio device", "world and level scripting");
}

void ARVGameStartupSteps::CreateKeyMap()
{
    Waits("Key map", "input bindings and options");
}

void ARVGameStartupSteps::LoadBindableActions(const std::string& aPath)
{
    debugf("Init", "Bindable actions: %s", aPath.empty() ? "(no XMLPath)" : aPath.c_str());
    Waits("Bindable actions", "input bindings and options");
}

void ARVGameStartupSteps::CreateHomeless()
{
    // The sequence test plays on the local player's controlled being.
    ARVHomeless::GetInstance().setProxy(GameEntityManager::GetInstance().getLocalPlayer());
    debugf("Init", "Sequence test command ready; its editor and time-of-day handlers wait for the text commands");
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
    // A host installed already (a tool that plays the account) stays.
    if (typeid(GameAccountHost::Get()) == typeid(GameAccountHost))
        GameAccountHost::Install(&CookedAccount());
}

void ARVGameStartupSteps::DestroyCookedData()
{
    if (GameEntityManager* manager = GameEntityManager::Instance())
        manager->setFeatureServices(nullptr);
    if (&GameAccountHost::Get() == &CookedAccount())
        GameAccountHost::Install(nullptr);
    LibCategoryRegistry::GetInstance().clear();
}

void ARVGameStartupSteps::CreateWorldManagers()
{
    // Made here at the latest; the entity definitions may have made it already.
    GameEntityManager& manager = GameEntityManager::GetInstance();
    // The program's account host, with the cooked data's host (installed by
    // the cooked data's step, when there is one) for its cooked parts.
    if (GameAccountHost& cooked = GameAccountHost::Get(); &cooked != &GameAccountEngineHost::Program())
    {
        GameAccountEngineHost::Program().setCookedHost(typeid(cooked) == typeid(GameAccountHost) ? nullptr : &cooked);
        GameAccountHost::Install(&GameAccountEngineHost::Program());
    }
    // Until the player character's appearance pipeline exists, entities
    // stand in the world as plain pawns.
    static PlainPawnAppearance plainPawns;
    if (manager.getAppearanceManager() == nullptr)
        manager.createAppearanceManager(plainPawns, 4);
    debugf("Init", "Entity manager, local player, account host and appearance manager ready (entities stand as plain pawns)");
    Waits("Sequence manager, play-in-editor scripts and world constants", "world subsystem");
}

void ARVGameStartupSteps::DestroyBodyVisualization()
{
    Waits("Body-visualization manager", "player character");
}

void ARVGameStartupSteps::DestroyUserInterface()
{
    ARVGUISystem::Shutdown();
    FViewport::Close();
}

void ARVGameStartupSteps::ShutdownExternalWindows()
{
    Waits("External-window manager", "user-interface framework");
}

void ARVGameStartupSteps::DisconnectWorldConstants()
{
    Waits("World constants", "world and level scripting");
}

void ARVGameStartupSteps::DestroyEntityManager()
{
    GameEntityManager::shutdown();
    GameAccountEngineHost::Program().setCookedHost(nullptr);
    if (&GameAccountHost::Get() == &GameAccountEngineHost::Program())
        GameAccountHost::Install(nullptr);
}
