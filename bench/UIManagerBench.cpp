// The user-interface manager's change from state 1 (sign-in screens) to
// state 2 (in the world): the whole teardown (window states and saved
// variables written) and the rebuild (a new GUI system with its scheme and
// root layout, a new Lua state, the state's modules with their layouts and
// scripts), on the program's GUI system and the recording canvas.
//
// Sample: the sample interface of content/ui. Generated: the sample plus 30
// modules of state 2, each with a frame window of eight widgets, a script
// and two saved variables, each depending on the one before it. The change
// back to state 1 is outside the measured time. The script bindings of
// commands and actions are installed, as the program installs them.
//
// Each against the same change with the interface files held in memory
// (read once, then copied out of memory for every load): what the change
// spends on reading files is the difference.
#include "bench/BenchSummary.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"
#include "ui/ARVUIManager.h"
#include "ui/resources/ARVResourceProvider.h"
#include "ui/script/CommandEventHandlers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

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

    // The interface's provider, its files' bytes kept after the first read.
    class InMemoryProvider final : public CEGUI::ARVResourceProvider
    {
    public:
        using ARVResourceProvider::ARVResourceProvider;

        void loadRawDataContainer(const CEGUI::String& aFileName, CEGUI::RawDataContainer& aOutput,
                                  const CEGUI::String& aResourceGroup) override
        {
            const std::wstring path = getFilePath(aFileName, aResourceGroup);
            auto found = Files().find(path);
            if (found == Files().end())
            {
                std::ifstream in(fs::path(path), std::ios::binary);
                found = Files().emplace(path, std::vector<CEGUI::uint8>(std::istreambuf_iterator<char>(in), {})).first;
            }
            const std::vector<CEGUI::uint8>& bytes = found->second;
            // With the terminating zero the library's parsers expect, freed
            // by the provider's unload.
            auto* data = new CEGUI::uint8[bytes.size() + 1];
            std::copy(bytes.begin(), bytes.end(), data);
            data[bytes.size()] = 0;
            aOutput.setData(data);
            aOutput.setSize(bytes.size());
        }

        static std::map<std::wstring, std::vector<CEGUI::uint8>>& Files()
        {
            static std::map<std::wstring, std::vector<CEGUI::uint8>> files;
            return files;
        }
    };

    std::unique_ptr<CEGUI::ARVResourceProvider> MakeInMemoryProvider(const std::vector<std::wstring>& aFolders)
    {
        return std::make_unique<InMemoryProvider>(aFolders);
    }

    void StateChange(benchmark::State& aState, int aGenerated, bool aInMemory)
    {
        ARVScript::installCommandHandlers();
        ARVGUISystem::SetResourceProviderFactory(aInMemory ? &MakeInMemoryProvider : nullptr);
        Start("arv_ui_manager_bench", 1024, 768, [aGenerated](const fs::path&) { Generate(aGenerated); });
        // Once, so the files are in memory before the first measured change.
        ChangeState(2);
        ChangeState(1);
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
        ARVGUISystem::SetResourceProviderFactory(nullptr);
        InMemoryProvider::Files().clear();
    }
}

BENCHMARK_CAPTURE(StateChange, sample_interface, 0, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(StateChange, sample_interface_in_memory, 0, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(StateChange, sample_plus_30_generated, 30, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(StateChange, sample_plus_30_generated_in_memory, 30, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("state change 1 to 2, sample interface: files read / files in memory",
                        "StateChange/sample_interface/real_time", "StateChange/sample_interface_in_memory/real_time",
                        "read", "in memory");
        aReport.compare("the same with 30 generated modules", "StateChange/sample_plus_30_generated/real_time",
                        "StateChange/sample_plus_30_generated_in_memory/real_time", "read", "in memory");
    });
}
