// The user-interface manager's change from state 1 (sign-in screens) to
// state 2 (in the world): the whole teardown (window states and saved
// variables written) and the rebuild (a new GUI system with its scheme and
// root layout, a new Lua state, the state's modules with their layouts and
// scripts), on the program's GUI system and the recording canvas.
//
// Sample: the sample interface of content/ui. Generated: the sample plus 30
// modules of state 2, each with a frame window of eight widgets, a script
// and two saved variables, each depending on the one before it. The change
// back to state 1 is outside the measured time.
#include "commands/ARVTextCommandMgr.h"
#include "events/ARVEventManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVGUISystem.h"
#include "ui/ARVUIManager.h"
#include "ui/script/ARVScriptedWindow.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
    fs::path GRoot;

    std::wstring InterfaceFolder()
    {
        return (GRoot / "ui").wstring();
    }
    std::wstring UserFolder()
    {
        return (GRoot / "user").wstring();
    }
    std::wstring CharacterFolder()
    {
        return (GRoot / "character").wstring();
    }

    void Generate(int aCount)
    {
        for (int i = 0; i < aCount; ++i)
        {
            const std::string name = "Gen" + std::to_string(i);
            const fs::path folder = GRoot / "ui" / "Game" / name;
            fs::create_directories(folder);
            std::ofstream toc(folder / (name + ".toc"));
            toc << "<" << name << "><Version>1</Version><LayoutVersion>1</LayoutVersion><Title>" << name
                << "</Title><Description>generated</Description><Enabled>true</Enabled>";
            if (i > 0)
                toc << "<Dependancy>Gen" << i - 1 << "</Dependancy>";
            toc << "<Layout>" << name << ".layout</Layout><Script>" << name << ".lua</Script><MachineVariable>" << name
                << "A</MachineVariable><CharacterVariable>" << name << "B</CharacterVariable></" << name << ">";
            std::ofstream layout(folder / (name + ".layout"));
            layout << "<?xml version=\"1.0\"?><GUILayout version=\"4\"><Window type=\"TaharezLook/FrameWindow\" name=\""
                   << name << "Window\"><Property name=\"Area\" value=\"{{0," << i * 10 << "},{0," << i * 5
                   << "},{0," << 200 + i * 10 << "},{0," << 150 + i * 5 << "}}\" /><Property name=\"SaveVis\" value=\"true\" />";
            for (int w = 0; w < 8; ++w)
                layout << "<Window type=\"TaharezLook/Button\" name=\"B" << w << "\"><Property name=\"Area\" value=\"{{0,4},{0,"
                       << 4 + w * 14 << "},{1,-4},{0," << 16 + w * 14 << "}}\" /><Property name=\"Text\" value=\"" << w
                       << "\" /></Window>";
            layout << "</Window></GUILayout>";
            std::ofstream(folder / (name + ".lua")) << name << "A = " << name << "A or { 1, 2, 'three' }\n"
                                                   << name << "B = " << name << "B or " << i << "\n";
        }
    }

    void Start(int aGenerated)
    {
        GRoot = fs::temp_directory_path() / ("arv_ui_manager_bench_" + std::to_string(::getpid()));
        fs::remove_all(GRoot);
        fs::create_directories(GRoot / "user");
        fs::create_directories(GRoot / "character");
        fs::copy(ARV_CONTENT_DIR "/ui", GRoot / "ui", fs::copy_options::recursive);
        Generate(aGenerated);
        appInitPaths(ARV_CONTENT_DIR, (GRoot / "engine").string());
        appInitConfig(L"");
        GConfig->SetString(L"GUI", L"Path", (GRoot / "ui").wstring(), GEngineIni);
        FViewportSettings settings;
        settings.SizeX = 1024;
        settings.SizeY = 768;
        FViewport::Open(settings);
        GameWindowFactorySlot() = &createARVScriptedWindow;
        ARVUIManager::setGUIHooks({&ARVGUISystem::Start, &ARVGUISystem::Shutdown, &InterfaceFolder});
        ARVUIManager::setSaveFolders(&UserFolder, &CharacterFolder);
        ARVUIManager::GetInstance().setTextCommandManager(&ARVTextCommandMgr::GetInstance());
    }

    void Stop()
    {
        ARVUIManager::shutdown();
        ARVGUISystem::Shutdown();
        FViewport::Close();
        fs::remove_all(GRoot);
    }

    void ChangeState(int aState)
    {
        ARVUIManager::GetInstance().changeState(aState);
        ARVEventManager::GetInstance().BroadCastEvents();
    }

    void StateChange(benchmark::State& aState, int aGenerated)
    {
        Start(aGenerated);
        std::size_t loaded = 0;
        for (auto _ : aState)
        {
            ChangeState(2);
            aState.PauseTiming();
            loaded = 0;
            for (const auto& [name, module] : ARVUIManager::GetInstance().getModules())
                loaded += module->mLoaded ? 1 : 0;
            ChangeState(1);
            aState.ResumeTiming();
        }
        aState.counters["modules_in_state_2"] = static_cast<double>(loaded);
        aState.counters["windows_in_state_1"] = static_cast<double>(ARVUIManager::GetInstance().getWindows().size());
        Stop();
    }
}

BENCHMARK_CAPTURE(StateChange, sample_interface, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(StateChange, sample_plus_30_generated, 30)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
