// The interface manager over a private copy of the sample interface, headless
// on the program's GUI system and the recording canvas: what the manager's
// tests and its benchmark set up alike. One harness a process.
#pragma once

#include "commands/ARVTextCommandMgr.h"
#include "events/ARVEventManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVGUISystem.h"
#include "ui/ARVInputRouting.h"
#include "ui/ARVUIManager.h"
#include "ui/script/ARVScriptedWindow.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace SampleInterface
{
    namespace fs = std::filesystem;

    inline fs::path& Root()
    {
        static fs::path root;
        return root;
    }
    inline std::wstring InterfaceFolder() { return (Root() / "ui").wstring(); }
    inline std::wstring UserFolder() { return (Root() / "user").wstring(); }
    inline std::wstring CharacterFolder() { return (Root() / "character").wstring(); }

    // Copies content/ui into a folder of this process's own, lets aPrepare add
    // to it, and starts the manager in state 1 on a viewport of the given size.
    inline void Start(const std::string& aName, int aSizeX, int aSizeY,
                      const std::function<void(const fs::path& aInterface)>& aPrepare = {})
    {
        Root() = fs::temp_directory_path() / (aName + "_" + std::to_string(::getpid()));
        fs::remove_all(Root());
        fs::create_directories(Root() / "user");
        fs::create_directories(Root() / "character");
        fs::copy(ARV_CONTENT_DIR "/ui", Root() / "ui", fs::copy_options::recursive);
        if (aPrepare)
            aPrepare(Root() / "ui");
        appInitPaths(ARV_CONTENT_DIR, (Root() / "engine").string());
        appInitConfig(L"");
        GConfig->SetString(L"GUI", L"Path", InterfaceFolder(), GEngineIni);
        FViewportSettings settings;
        settings.SizeX = aSizeX;
        settings.SizeY = aSizeY;
        // Typed characters go through the input routing, as the window's do:
        // it readies each glyph of the interface's font first.
        ARVInputRouting::GetInstance().attach(FViewport::Open(settings));
        GameWindowFactorySlot() = &createARVScriptedWindow;
        ARVUIManager::setGUIHooks({&ARVGUISystem::Start, &ARVGUISystem::Shutdown, &InterfaceFolder});
        ARVUIManager::setSaveFolders(&UserFolder, &CharacterFolder);
        ARVUIManager::GetInstance().setTextCommandManager(&ARVTextCommandMgr::GetInstance());
    }

    inline void Stop()
    {
        ARVInputRouting::GetInstance().attach(nullptr);
        ARVUIManager::shutdown();
        ARVGUISystem::Shutdown();
        FViewport::Close();
        fs::remove_all(Root());
    }

    // Queues the change and delivers it, as the next frame's broadcast would.
    inline void ChangeState(int aState)
    {
        ARVUIManager::GetInstance().changeState(aState);
        ARVEventManager::GetInstance().BroadCastEvents();
    }
}
