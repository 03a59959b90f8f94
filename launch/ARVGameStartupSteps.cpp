#include "launch/ARVGameStartupSteps.h"

#include "platform/engine/UnLog.h"
#include "commands/events/CommandEvents.h"
#include "entities/ARVHomeless.h"
#include "entities/BWClassMap.h"
#include "entities/EntityEngineClasses.h"
#include "entities/GameEntityManager.h"
#include "entities/localplayer/LocalPlayer.h"
#include "net/UBWNetDriver.h"
#include "net/UnrealMessageCallback.h"
#include "net/login/WebLoginStarter.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "platform/server/BWResource.h"
#include "platform/server/EntityDescriptionMap.h"
#include "platform/server/ServerConnection.h"

#include <utility>

namespace
{
    ARVStartupSteps* GStepsInUse = nullptr;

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
    {
        debugf("Init", "Entity definitions: %d entity types", static_cast<int>(map->size()));
        // The server connection refuses creations of types the definitions lack.
        ServerConnection::setEntityDescriptions(map);
    }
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
    Waits("Scripted-window factory", "Lua script interface");
}

void ARVGameStartupSteps::StartUserInterface()
{
    Waits("User-interface manager", "user-interface framework");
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
    debugf("Init", "Cooked-data cache: %s, %zu cover-node archive(s), first %s", appToUTF8(aCacheFolder).c_str(),
           aCoverNodeArchives.size(), aCoverNodeArchives.empty() ? "-" : appToUTF8(aCoverNodeArchives[0]).c_str());
    Waits("Cooked-data categories", "cooked game data");
}

void ARVGameStartupSteps::CreateWorldManagers()
{
    // Made here at the latest; the entity definitions may have made it already.
    GameEntityManager::GetInstance();
    debugf("Init", "Entity manager and local player ready");
    Waits("Sequence manager, play-in-editor scripts and world constants", "world subsystem");
}

void ARVGameStartupSteps::DestroyBodyVisualization()
{
    Waits("Body-visualization manager", "player character");
}

void ARVGameStartupSteps::DestroyUserInterface()
{
    Waits("User-interface manager", "user-interface framework");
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
}
