// A game event delivered through the hub to a Lua handler bound by a
// scripted window, against a bare lua_pcall of the same Lua function with
// the same arguments: what the binding, the hub and the marshalling add.
// Run: build/bench/bench_ui_script
#include "bench/BenchSummary.h"
#include "events/ARVEventManager.h"
#include "ui/script/ARVScriptedWindow.h"
#include "ui/script/WidgetExtensions.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    struct Event_Bench_Score
    {
        int mValue = 0;
    };

    // The GUI library logs nowhere (its default logger writes CEGUI.log into
    // the working folder).
    class QuietLogger final : public CEGUI::Logger
    {
    public:
        void logEvent(const CEGUI::String&, CEGUI::LoggingLevel) override {}
        void setLogFilename(const CEGUI::String&, bool) override {}
    };

    // The handler ignores its window and does a single addition, so the calls around it dominate
    // the time. Each benchmark runs the text in its own machine, so Total starts from zero in
    // both.
    constexpr const char* Handler = "Total = 0 function OnScore(window, value) Total = Total + value end";
}

// Turns the event into Lua arguments, the window first and then mValue, matching the parameters of
// OnScore.
void FireGameEvent(VirtualMachine& aMachine, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction,
                   const Event_Bench_Score& aEvent)
{
    aMachine.call(aFunction, aWindow, aEvent.mValue);
}

namespace
{
    // The script runs first so that OnScore exists, and the creator is stored under "Score" before
    // the subscription asks for that name. The window is declared after the machine it was given,
    // so it is destroyed first.
    void GameEventToLua(benchmark::State& aState)
    {
        VirtualMachine machine;
        machine.executeString(Handler);
        ScriptedWindow::getGameEventCreators()["Score"] = &CreateGameEventHandler<Event_Bench_Score>;
        std::unique_ptr<GameWindow> window(createARVScriptedWindow(nullptr, &machine, "ScriptTest.layout", "Bench_"));
        // The cast is unchecked: it holds only while the factory really makes a ScriptedWindow.
        auto* scripted = static_cast<ScriptedWindow*>(window.get());
        scripted->subscribeGameEvent(scripted->getRootWindow(), "Score", "OnScore");
        // One event is reused for all iterations; its value 1 equals the integer the bare call
        // pushes.
        Event_Bench_Score event{1};
        for (auto _ : aState)
            ARVEventManager::GetInstance().EmitImmediate(&event);
        aState.SetItemsProcessed(aState.iterations());
        window->clearHandlers();
    }

    // Creates a window as well, so that the call pushes the same kind of object the hub path
    // passes.
    void BareProtectedCall(benchmark::State& aState)
    {
        VirtualMachine machine;
        machine.executeString(Handler);
        std::unique_ptr<GameWindow> window(createARVScriptedWindow(nullptr, &machine, "ScriptTest.layout", "Bare_"));
        lua_State* state = machine.mState;
        lua_getfield(state, LUA_GLOBALSINDEX, "OnScore");
        // luaL_ref pops the function and returns an integer key, so the loop fetches it without
        // looking up the global by name.
        const int function = luaL_ref(state, LUA_REGISTRYINDEX);
        for (auto _ : aState)
        {
            lua_rawgeti(state, LUA_REGISTRYINDEX, function);
            machine.pushObject(window->getRootWindow());
            lua_pushinteger(state, 1);
            // Two arguments, one result. OnScore returns nothing, so Lua supplies nil; on an error
            // the message takes that place. Either way one value is left, and the pop below keeps
            // the stack from growing.
            lua_pcall(state, 2, 1, 0);
            lua_pop(state, 1);
        }
        luaL_unref(state, LUA_REGISTRYINDEX, function);
        aState.SetItemsProcessed(aState.iterations());
    }
}

BENCHMARK(GameEventToLua);
BENCHMARK(BareProtectedCall);

int main(int aArgc, char** aArgv)
{
    // Must exist before the bootstrap, since CEGUI creates its default logger when it finds none.
    // Being static, it also outlives destroySystem.
    static QuietLogger logger;
    CEGUI::NullRenderer::bootstrapSystem();
    auto* resources = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    resources->setResourceGroupDirectory("schemes", "/usr/share/cegui-0.8.7/schemes/");
    resources->setResourceGroupDirectory("imagesets", "/usr/share/cegui-0.8.7/imagesets/");
    resources->setResourceGroupDirectory("fonts", "/usr/share/cegui-0.8.7/fonts/");
    resources->setResourceGroupDirectory("looknfeels", "/usr/share/cegui-0.8.7/looknfeel/");
    resources->setResourceGroupDirectory("layouts", ARV_SCRIPT_BENCH_DATA);
    // These defaults let files be named without a group. They come before the scheme is loaded,
    // because the scheme pulls in imagesets, fonts and looks of its own.
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("imagesets");
    CEGUI::Font::setDefaultResourceGroup("fonts");
    CEGUI::Scheme::setDefaultResourceGroup("schemes");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeels");
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");
    CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLook.scheme");
    const int result = ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("game event to a Lua handler (hub / bare lua_pcall)", "GameEventToLua", "BareProtectedCall");
    });
    // Comes after the run, when the benchmarks have already released their windows; the result is
    // kept so that the exit code survives the teardown.
    CEGUI::NullRenderer::destroySystem();
    return result;
}
