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
#include "tests/ui/manager/SampleInterfaceHarness.h"
#include "ui/ARVUIManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
    using namespace SampleInterface;

    void Generate(int aCount)
    {
        for (int i = 0; i < aCount; ++i)
        {
            const std::string name = "Gen" + std::to_string(i);
            const fs::path folder = Root() / "ui" / "Game" / name;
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

    void StateChange(benchmark::State& aState, int aGenerated)
    {
        Start("arv_ui_manager_bench", 1024, 768, [aGenerated](const fs::path&) { Generate(aGenerated); });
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
