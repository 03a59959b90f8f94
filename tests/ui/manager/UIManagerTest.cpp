// The user-interface manager over the sample interface (content/ui) plus a
// few test modules, on the program's GUI system and the recording canvas:
// states 1 and 2 and back, window states and saved variables.
#include "input/BindableActionManager.h"
#include "common/DRXString.h"
#include "platform/engine/Core.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "tests/HostileFile.h"
#include "ui/ExternalWindowManager.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"
#include "ui/ARVUIManager.h"
#include "ui/render/UE3Renderer.h"
#include "ui/script/GameEventHandlers.h"
#include "ui/script/ScriptSystemApi.h"
#include "ui/script/ScriptTypes.h"
#include "ui/script/VirtualMachine.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
    using namespace SampleInterface;

    // Creates missing parent folders and replaces an existing file. The stream is a temporary that
    // closes at the end of its statement, so the text can be read back as soon as the function
    // returns.
    void WriteFile(const fs::path& aPath, const std::string& aText)
    {
        fs::create_directories(aPath.parent_path());
        std::ofstream(aPath) << aText;
    }
    // A file that cannot be opened gives an empty string, so a caller's search in it finds nothing
    // and the expectation fails there.
    std::string ReadFile(const fs::path& aPath)
    {
        std::ifstream file(aPath);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Builds a table of contents with all required elements, followed by one Dependancy for each
    // name in the given order.
    std::string Toc(const std::string& aName, bool aEnabled, const std::vector<std::string>& aDependencies)
    {
        std::string text = "<" + aName + "><Version>1</Version><LayoutVersion>1</LayoutVersion><Title>" + aName +
                           "</Title><Description/><Enabled>" + (aEnabled ? "true" : "false") + "</Enabled>";
        for (const std::string& dependency : aDependencies)
            text += "<Dependancy>" + dependency + "</Dependancy>";
        return text + "</" + aName + ">";
    }

    // Names of the loaded modules in the order the manager lists them. The Diamond modules are
    // left out because their 80 names would swamp the expected lists. Narrowing copies character
    // by character, which suits only ASCII names.
    std::vector<std::string> LoadedModules()
    {
        std::vector<std::string> names;
        for (const auto& [name, module] : ARVUIManager::GetInstance().getModules())
            if (module->mLoaded && !name.starts_with(L"Diamond"))
                names.push_back(std::string(name.begin(), name.end()));
        return names;
    }

    // Evaluates an expression in the interface's own Lua state and returns the result as text. The
    // text starts with a bracketed index, as in "[-1]true".
    std::string Lua(const std::string& aExpression)
    {
        return ARVUIManager::GetInstance().executeString(("return " + aExpression).c_str());
    }

    // An error message or any other value does not start with "[-1]true" and so counts as false.
    // Tests print Lua(...) beside the expectation to show what came back instead.
    bool LuaTrue(const std::string& aExpression)
    {
        const std::string result = Lua(aExpression);
        return result.starts_with("[-1]true");
    }

    // Layers of two modules outside the start-up folder, each needing both
    // modules of the layer below: 2^DiamondLayers paths from the top.
    constexpr int DiamondLayers = 40;
    std::string DiamondName(int aLayer, char aSide)
    {
        return "Diamond" + std::to_string(aLayer) + aSide;
    }

    // One manager serves the whole suite, so tests share its modules, saved files and Lua globals.
    // Tests that change the state return to state 1 before they end, and several check for state 1
    // at their start.
    class UIManagerTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // Comes before Start, which loads the modules of state 1 and runs their scripts; those
            // scripts can already look at the Events table.
            ARVScript::registerGameEvents();
            // Start runs this after copying the sample interface and before it sets up the
            // manager, so the added files are part of the first scan.
            Start("arv_ui_manager", 640, 480, [](const fs::path& aInterface) {
                const fs::path tests = aInterface / "Startup" / "Tests";
                WriteFile(tests / "Disabled.toc", Toc("Disabled", false, {}));
                WriteFile(tests / "NeedsDisabled.toc", Toc("NeedsDisabled", true, {"Disabled"}));
                WriteFile(tests / "CycleA.toc", Toc("CycleA", true, {"CycleB"}));
                WriteFile(tests / "CycleB.toc", Toc("CycleB", true, {"CycleA"}));
                // Asks for login while the module is called Login. Names are matched by case, so
                // WrongCase stays unloaded.
                WriteFile(tests / "WrongCase.toc", Toc("WrongCase", true, {"login"}));
                // Without its required Enabled: no module.
                // A user-string property of the root layout, which the GUI library alone refuses.
                const fs::path root = aInterface / "ARVRoot.layout";
                std::string layout = ReadFile(root);
                const std::string rootEnd = "</Window>\n</GUILayout>";
                // Inserting at npos would throw, so the marker is checked first. A fatal gtest
                // check needs a function returning void, which this lambda is.
                ASSERT_NE(layout.find(rootEnd), std::string::npos);
                // Inserted in front of the root window's closing tag, so FilteredWindow becomes a
                // child of the root.
                layout.insert(layout.find(rootEnd), "<Window type=\"DefaultWindow\" name=\"FilteredWindow\">"
                                                    "<Property name=\"EscapeClose\" value=\"true\" /></Window>");
                WriteFile(root, layout);
                // The first module of the first pass: no window is made before its script runs.
                const fs::path early = aInterface / "Common" / "AAEarly";
                WriteFile(early / "AAEarly.toc", "<AAEarly><Version>1</Version><LayoutVersion>1</LayoutVersion>"
                                                 "<Title/><Description/><Enabled>true</Enabled>"
                                                 "<Script>AAEarly.lua</Script></AAEarly>");
                // Stores the answer in a global while the script loads. Looking at Events later
                // would prove nothing, as it is filled by then.
                WriteFile(early / "AAEarly.lua", "EarlyEvents = Events.PreRender ~= nil and Events.TellSent ~= nil");
                WriteFile(tests / "Broken.toc", "<Broken><Version>1</Version><LayoutVersion>1</LayoutVersion>"
                                                "<Title/><Description/></Broken>");
                // Writes 40 layers of two modules, 80 files. Both modules of layer n need both
                // modules of layer n + 1, and the two of layer 39 need nothing, which ends the
                // chain.
                for (int layer = 0; layer < DiamondLayers; ++layer)
                    for (const char side : {'A', 'B'})
                        WriteFile(aInterface / "Tests" / "Diamond" / (DiamondName(layer, side) + ".toc"),
                                  Toc(DiamondName(layer, side), true,
                                      layer + 1 < DiamondLayers ? std::vector{DiamondName(layer + 1, 'A'),
                                                                              DiamondName(layer + 1, 'B')}
                                                                : std::vector<std::string>{}));
                // A FIFO without a writer would block a plain read and an endless device would
                // never reach its end. Start has to get past both.
                ArvTest::MakeHostileFile(tests / "Pipe.toc", ArvTest::EHostileFile::Fifo);
                ArvTest::MakeHostileFile(tests / "Zero.toc", ArvTest::EHostileFile::EndlessDevice);
            });
        }
        static void TearDownTestSuite() { Stop(); }
    };
}

TEST_F(UIManagerTest, RunsStateOneToTwoAndBackWithItsModulesWindowStatesAndSavedVariables)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    ASSERT_EQ(ui.getState(), 1);
    // The broken table of contents is no module; the others are.
    EXPECT_EQ(ui.getModule(L"Broken"), nullptr);
    ASSERT_NE(ui.getModule(L"Login"), nullptr);
    EXPECT_EQ(ui.getModuleMetadata(L"Characters", L"Screen"), L"characters");
    EXPECT_EQ(ui.getModuleMetadata(L"Characters", L"Missing"), L"");
    EXPECT_FALSE(ui.isModuleEnabled(L"Disabled"));

    // An exact list, so it also shows who is missing: Disabled, NeedsDisabled because of what it
    // depends on, CycleA and CycleB because they need each other, and WrongCase.
    const std::vector<std::string> startup{"AAEarly", "Characters", "KeyBindings", "Login", "Options", "WorldList"};
    EXPECT_EQ(LoadedModules(), startup);
    // The "Events" table was filled at the first window: a module without layouts, loaded first, saw it empty.
    EXPECT_TRUE(LuaTrue("EarlyEvents")) << Lua("EarlyEvents");
    // The last module found in the cycle reports it, naming both.
    EXPECT_NE(ui.lastCycleMessage().find("cycle (CycleB -> CycleA -> CycleB)"), std::string::npos)
        << ui.lastCycleMessage();
    ASSERT_NE(ui.getWindow("LoginWindow"), nullptr);
    EXPECT_NE(ui.getWindow("CharacterCreateWindow"), nullptr);
    EXPECT_EQ(ui.getWindow("ChatWindow"), nullptr);
    EXPECT_EQ(ui.getWindow("OptionsWindow")->getUserString("EscapeClose"), "true");
    EXPECT_TRUE(LuaTrue("Actions.ToggleOptions ~= nil"));
    // Kept as a baseline, so the later checks compare against a difference and not an absolute
    // number of groups.
    const std::size_t groups = BindableActionManager::GetInstance().getGroupCount();

    // What state 1 leaves behind.
    ui.getWindow("LoginWindow")->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 33), CEGUI::UDim(0, 44)));
    // The inner quotes test the escaping in the saved Lua file, and the table tests that more than
    // plain strings survives.
    ui.executeString("LastAccountName = 'tester \"quoted\"'; OptionsLastTab = { 1, 'a' }");

    // Returns only after the change has been delivered, so the old state's files are written and
    // the new state's modules loaded when the checks run.
    ChangeState(2);
    EXPECT_EQ(ui.getState(), 2);
    // AAEarly, KeyBindings and Options belong to both states; Characters, Login and WorldList are
    // unloaded.
    EXPECT_EQ(LoadedModules(),
              (std::vector<std::string>{"AAEarly", "Chat", "Combat", "HUD", "Items", "KeyBindings", "Minigame",
                                        "MinigameHelp", "Minimap", "Missions", "Options", "RKP", "Team"}));
    EXPECT_EQ(ui.getWindow("LoginWindow"), nullptr);
    ASSERT_NE(ui.getWindow("ChatWindow"), nullptr);
    EXPECT_NE(ui.getWindow("HUD"), nullptr);
    EXPECT_NE(ARVTextCommandMgr::GetInstance().findCommand(L"/clearchat"), nullptr);
    EXPECT_TRUE(LuaTrue("Commands.ClearChat ~= nil"));
    // The options and items modules' action groups reached the binding
    // manager once; the combat module's action bar is the game state's own.
    EXPECT_EQ(BindableActionManager::GetInstance().getGroupCount(), groups + 2);
    EXPECT_TRUE(LuaTrue("Actions.ToggleOptions ~= nil"));
    // Options is loaded in both states, and its variable still holds the table after the change.
    EXPECT_TRUE(LuaTrue("OptionsLastTab[1] == 1 and OptionsLastTab[2] == 'a'"));

    // Leaving state 1 saves to the user folder. Leaving state 2, further down, saves to the
    // character folder.
    const std::string states = ReadFile(Root() / "user" / "WindowStates.xml");
    EXPECT_NE(states.find("<name>LoginWindow</name>"), std::string::npos);
    // After C++ unescaping the search text is LastAccountName = "tester \"quoted\"", the inner
    // quotes escaped as Lua needs them.
    EXPECT_NE(ReadFile(Root() / "user" / "Login - Saved Vars.lua").find("LastAccountName = \"tester \\\"quoted\\\"\""),
              std::string::npos);
    ui.getWindow("ChatWindow")->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 55), CEGUI::UDim(0, 66)));
    ui.executeString("HUDActionBarPage = 3");

    ChangeState(1);
    EXPECT_EQ(LoadedModules(), startup);
    // This is a new window, as the lookup in state 2 found none. Its position can only have come
    // from the saved window states.
    EXPECT_EQ(ui.getWindow("LoginWindow")->getPosition(), CEGUI::UVector2(CEGUI::UDim(0, 33), CEGUI::UDim(0, 44)));
    EXPECT_TRUE(LuaTrue("LastAccountName == 'tester \"quoted\"'")) << Lua("LastAccountName");
    EXPECT_TRUE(fs::exists(Root() / "character" / "WindowStates.xml"));
    EXPECT_TRUE(fs::exists(Root() / "character" / "HUD - Saved Vars.lua"));
    // A module without machine variables leaves no machine file.
    EXPECT_FALSE(fs::exists(Root() / "user" / "HUD - Saved Vars.lua"));

    ChangeState(2);
    EXPECT_EQ(ui.getWindow("ChatWindow")->getPosition(), CEGUI::UVector2(CEGUI::UDim(0, 55), CEGUI::UDim(0, 66)));
    EXPECT_TRUE(LuaTrue("HUDActionBarPage == 3"));
    // The second visit to state 2 must not register the same groups again: still two above the
    // baseline.
    EXPECT_EQ(BindableActionManager::GetInstance().getGroupCount(), groups + 2);
    ChangeState(1);
}

// Every state change replaced every saved file through the disk, unchanged ones too (a wait for the disk each).
TEST_F(UIManagerTest, AStateChangeRewritesOnlyTheSavedFilesWhoseTextChanged)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    // A full round trip first, so that both files exist and already hold the text that the next
    // save will produce.
    ui.executeString("LastAccountName = 'first'");
    ChangeState(2);
    ChangeState(1);
    const fs::path vars = Root() / "user" / "Login - Saved Vars.lua";
    const fs::path states = Root() / "user" / "WindowStates.xml";
    // A day in the past differs clearly from the time of any rewrite, however coarse the file
    // system's time stamps are.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const fs::path& file : {vars, states})
    {
        ASSERT_TRUE(fs::exists(file)) << file;
        fs::last_write_time(file, old);
    }
    // Leaving state 1 saves again. The text is the same as on disk, so both time stamps must stay
    // as set.
    ChangeState(2);
    EXPECT_EQ(fs::last_write_time(vars), old) << "the same text, left alone";
    EXPECT_EQ(fs::last_write_time(states), old);
    ChangeState(1);
    // Set in state 1, where Login is loaded; the change to state 2 then has a different text to
    // save.
    ui.executeString("LastAccountName = 'second'");
    ChangeState(2);
    EXPECT_NE(fs::last_write_time(vars), old);
    EXPECT_NE(ReadFile(vars).find("LastAccountName = \"second\""), std::string::npos) << ReadFile(vars);
    ChangeState(1);
    EXPECT_TRUE(LuaTrue("LastAccountName == 'second'")) << Lua("LastAccountName");
}

TEST_F(UIManagerTest, CursorStackAndFonts)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    EXPECT_TRUE(ui.pushCursor("TaharezLook/MouseTarget"));
    EXPECT_TRUE(ui.pushCursor("TaharezLook/MouseMoveCursor"));
    EXPECT_TRUE(ui.popCursor());
    EXPECT_TRUE(ui.popCursor());
    // Two pushes allow two pops; popping an empty stack reports false.
    EXPECT_FALSE(ui.popCursor());
    // An unknown font name gives the default font and not null.
    EXPECT_EQ(ui.getFont("NoSuchFont"), CEGUI::System::getSingleton().getDefaultGUIContext().getDefaultFont());
}

// [GUI] DefaultCursor was never read and the system pointer showed beside the interface's own: two cursors.
TEST_F(UIManagerTest, OneCursorShowsAndItIsTheConfiguredDefault)
{
    CEGUI::MouseCursor& cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor();
    ASSERT_NE(cursor.getDefaultImage(), nullptr);
    EXPECT_EQ(cursor.getDefaultImage()->getName(), "TaharezLook/MouseArrow");
    FViewport* viewport = FViewport::Get();
    ASSERT_NE(viewport, nullptr);
    // Headless there is no system cursor to colour: the interface draws its own, the system pointer is hidden.
    EXPECT_TRUE(cursor.isVisible());
    EXPECT_FALSE(viewport->IsSystemCursorShown());
    ARVUIManager& ui = ARVUIManager::GetInstance();
    EXPECT_TRUE(ui.pushCursor("TaharezLook/MouseTarget"));
    // Two booleans that differ mean exactly one pointer shows, whichever it is.
    EXPECT_NE(cursor.isVisible(), viewport->IsSystemCursorShown()) << "never both, never neither";
    EXPECT_TRUE(ui.popCursor());

    // What a colour cursor is made of: the image's own pixels.
    ARVScript::ImagePixels pixels;
    ASSERT_TRUE(ARVScript::readImagePixels("TaharezLook/MouseArrow", pixels));
    // The image's area in its texture, unscaled (the interface scales what it draws to the screen).
    EXPECT_GT(pixels.mWidth, 8);
    EXPECT_GT(pixels.mHeight, 8);
    // Four bytes a pixel and no padding between rows.
    EXPECT_EQ(pixels.mPixels.size(), static_cast<std::size_t>(pixels.mWidth) * pixels.mHeight * 4);
    // A buffer of the right size that was never filled would pass the size check; one byte other
    // than zero shows that pixels were read.
    EXPECT_TRUE(std::any_of(pixels.mPixels.begin(), pixels.mPixels.end(), [](std::uint8_t aByte) { return aByte != 0; }));
    EXPECT_FALSE(ARVScript::readImagePixels("TaharezLook/NoSuchImage", pixels));
    EXPECT_TRUE(viewport->SetSystemCursorImage(pixels.mPixels.data(), pixels.mWidth, pixels.mHeight, 0, 0));
    EXPECT_EQ(viewport->GetSystemCursorWidth(), pixels.mWidth);
    // Missing pixels are refused even when the size given is valid.
    EXPECT_FALSE(viewport->SetSystemCursorImage(nullptr, 4, 4, 0, 0));
}

// The root layout bypassed the layout-property filter, the GUI library logged to "CEGUI.log" and, under a partial C
// locale, logged locale errors at start.
TEST_F(UIManagerTest, TheGUIFiltersTheRootLayoutLogsToInterfaceLogUnderTheCLocale)
{
    CEGUI::Window* sample =
        CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow()->getChild("FilteredWindow");
    // The layout gives EscapeClose as a property, which a DefaultWindow does not have. It has to
    // turn up as a user string, and the next check confirms that it did not become a real
    // property.
    EXPECT_EQ(sample->getUserString("EscapeClose"), "true");
    EXPECT_FALSE(sample->isPropertyPresent("EscapeClose"));
    EXPECT_TRUE(fs::exists(fs::path(appUserDir()) / "Logs" / "Interface.log"));
    EXPECT_FALSE(fs::exists(fs::path(appUserDir()) / "Logs" / "CEGUI.log"));
    // Passing null to setlocale only asks for the current locale.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

// A process killed while it saves leaves the previous window-state and
// saved-variable files whole.
TEST_F(UIManagerTest, AKillWhileSavingLeavesWholeFiles)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    ASSERT_EQ(ui.getState(), 1);
    InterfaceModule& login = *ui.getModule(L"Login");
    // A long value makes each save take longer, which raises the chance that the kill falls in the
    // middle of one.
    ui.executeString("LastAccountName = string.rep('x', 200000)");
    // Both files are written once before the fork, so whole files exist even if the child is
    // killed during its first save.
    ui.saveSavedVariables(login);
    ui.saveWindowStates();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Never ends, so the child cannot fall through into the rest of the test; only the signal
        // stops it. The length grows by one each round because a save with unchanged text leaves
        // the file alone: 200000 characters, then 200001, and so on.
        for (int round = 0;; ++round)
        {
            ui.executeString(("LastAccountName = string.rep('y', 200000 + " + std::to_string(round) + ")").c_str());
            ui.saveSavedVariables(login);
            ui.saveWindowStates();
        }
    }
    // Gives the child time to get into its save loop before it is killed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure that it is gone before its files are read, and leaves no
    // zombie process.
    int status = 0;
    ::waitpid(child, &status, 0);

    // A fresh virtual machine holds no LastAccountName of its own, so the value must come from the
    // file, which loads only if it is whole Lua.
    VirtualMachine machine;
    ASSERT_TRUE(machine.loadSavedVariables((Root() / "user" / "Login - Saved Vars.lua").string(), {"LastAccountName"}));
    const std::string value = machine.executeString("return #LastAccountName");
    // The result reads like "[-1]200000", so the number starts after the bracket. At least 200000
    // fits both the parent's value and any round of the child.
    EXPECT_GE(std::stoi(value.substr(value.find(']') + 1)), 200000);
    const std::string states = ReadFile(Root() / "user" / "WindowStates.xml");
    // The closing root tag comes last, so its presence shows that the document was not cut short.
    EXPECT_NE(states.find("</WindowSave>"), std::string::npos);
}

TEST_F(UIManagerTest, WindowStateFilesAreAcceptedOrRefusedWhole)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    ASSERT_EQ(ui.getState(), 1);
    // Builds one states element that is valid by default. aExtra goes between version and area,
    // which lets a case add an element, a second alpha for example. Every dimension has scale 0
    // and offset 5.
    const auto state = [](const std::string& aName, const std::string& aVersion, const std::string& aExtra,
                          bool aWithAlpha = true, const std::string& aVisible = "true") {
        const std::string dim = "<scale>0</scale><offset>5</offset>";
        const std::string vec = "<x>" + dim + "</x><y>" + dim + "</y>";
        return "<states><name>" + aName + "</name><version>" + aVersion + "</version>" + aExtra + "<area><min>" + vec +
               "</min><max>" + vec + "</max></area><position>" + vec + "</position>" +
               (aWithAlpha ? "<alpha>0.5</alpha>" : "") + "<visible>" + aVisible + "</visible></states>";
    };
    struct Case
    {
        const char* mWhat;
        std::string mDocument;
        std::vector<std::string> mNames; // empty: nothing taken
    };
    // A negative version drops only its own state, so A survives beside B. A malformed element
    // refuses the whole file, valid states included. Two cases balance their totals: A carries a
    // second alpha or a stray offset while B lacks one. The 18 characters cut from B are exactly
    // "<offset>5</offset>", and only its first occurrence goes.
    const Case cases[] = {
        {"two states, one of version -1", "<WindowSave scale=\"1\">" + state("A", "1", "<layoutVersion>2</layoutVersion>") +
                                              state("B", "-1", "") + "</WindowSave>",
         {"A"}},
        {"a prefixed root and an unknown element", "<gui:WindowSave xmlns:gui=\"x\">" + state("A", "0", "<extra><x/></extra>") +
                                                       "</gui:WindowSave>",
         {"A"}},
        {"a state without alpha", "<WindowSave>" + state("A", "1", "") + state("B", "1", "", false) + "</WindowSave>", {}},
        {"visible as yes", "<WindowSave>" + state("A", "1", "", true, "yes") + "</WindowSave>", {}},
        {"another root", "<WindowStates>" + state("A", "1", "") + "</WindowStates>", {}},
        {"a scale that is no number", "<WindowSave scale=\"big\">" + state("A", "1", "") + "</WindowSave>", {}},
        // Required elements were checked by counting start tags over the whole document.
        {"two alpha in one state and none in the other",
         "<WindowSave>" + state("A", "1", "<alpha>0.7</alpha>") + state("B", "1", "", false) + "</WindowSave>", {}},
        {"a dimension without offset",
         "<WindowSave>" + state("A", "1", "<offset>1</offset>") + state("B", "1", "").replace(
             state("B", "1", "").find("<offset>5</offset>"), 18, "") + "</WindowSave>", {}},
        {"the missing alpha after the root's end",
         "<WindowSave>" + state("B", "1", "", false) + "</WindowSave><alpha>1</alpha>", {}},
        {"an element after the root's end does not count", "<WindowSave>" + state("A", "1", "") + "</WindowSave>" +
                                                                   "<states><name>X</name></states>",
         {"A"}},
    };
    for (const Case& test : cases)
    {
        WriteFile(Root() / "user" / "WindowStates.xml", test.mDocument);
        // Replaces the states held before, also when the file is refused; otherwise the A of one
        // case would still be there in the next.
        ui.loadWindowStates();
        std::vector<std::string> names;
        for (const auto& [name, saved] : ui.getSavedWindowStates())
            names.push_back(name.c_str());
        EXPECT_EQ(names, test.mNames) << test.mWhat;
    }
    WriteFile(Root() / "user" / "WindowStates.xml", "<WindowSave>" + state("A", "1", "") + "</WindowSave>");
    ui.loadWindowStates();
    // Checked first because at() throws for a missing name.
    ASSERT_EQ(ui.getSavedWindowStates().count("A"), 1u);
    EXPECT_EQ(ui.getSavedWindowStates().at("A").mLayoutVersion, 0) << "layoutVersion absent";
    EXPECT_FLOAT_EQ(ui.getSavedWindowStates().at("A").mAlpha, 0.5f);
}

// External windows were not reached by the running interface: no window marked its quad or forwarded its input, no
// program code loaded a movie, and each state change made a renderer without the host.
TEST_F(UIManagerTest, TheSampleMinigameWindowDrawsAndFeedsItsMovie)
{
    ARVExternalWindowManager& windows = ARVExternalWindowManager::GetInstance();
    windows.shutdown();
    windows.initialise();
    // Set before state 2 loads the minigame's window, because the movie is opened together with
    // that window.
    windows.setMovieFolder((Root() / "ui" / "Movies").string());
    ChangeState(2);
    ChangeState(1);
    ChangeState(2); // a renderer made by a state change
    ARVUIManager& ui = ARVUIManager::GetInstance();
    // The cast gives null when the window is missing or of another type, so the check below covers
    // both.
    auto* movieWindow = dynamic_cast<CEGUI::ExternalWindow*>(ui.getWindow("MinigameMovie"));
    ASSERT_NE(movieWindow, nullptr);
    const int id = windows.getExternalWindowIDForName(L"Minigame");
    EXPECT_EQ(movieWindow->getExternalWindowID(), static_cast<std::uint32_t>(id));
    auto* module = dynamic_cast<FlashExternalWindowModule*>(windows.findModuleById(id));
    ASSERT_NE(module, nullptr);
    GFxMovieView* movie = module->getMovie();
    ASSERT_NE(movie, nullptr) << "the sample movie opens with the window";

    ui.getWindow("MinigameWindow")->setVisible(true);
    FViewport::Get()->Draw();
    // The path and rectangle expected next follow from centring: (640 - 512) / 2 = 64 from the
    // left and (480 - 384) / 2 = 48 from the top.
    const std::vector<std::string>& calls = windows.getFlashEngine()->GetCalls();
    // 640x480: the window is 512x384 in the middle.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "draw " + movie->GetPath() + " 64 48 512 384"), calls.end())
        << (calls.empty() ? std::string("no calls") : calls.back());

    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    // In viewport pixels. Less the window's corner at (64, 48) this is (256, 96) on the stage, the
    // position checked below.
    context.injectMousePosition(320.0f, 144.0f);
    context.injectMouseButtonDown(CEGUI::RightButton);
    context.injectMouseButtonUp(CEGUI::RightButton);
    context.injectKeyDown(CEGUI::Key::A);
    // The checks count from the end, so events the movie received earlier do not disturb them.
    const std::vector<GFxEvent>& events = movie->GetEvents();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[events.size() - 4].Type, GFxEvent::MouseMove);
    EXPECT_EQ(events[events.size() - 4].X, 256); // the middle of the 512-pixel stage
    EXPECT_EQ(events[events.size() - 4].Y, 96);  // a quarter down the 384-pixel stage
    EXPECT_EQ(events[events.size() - 3].Type, GFxEvent::MouseDown);
    EXPECT_EQ(events[events.size() - 2].Type, GFxEvent::MouseUp);
    EXPECT_EQ(events[events.size() - 1].Type, GFxEvent::KeyDown);
    // The movie gets 65, the character code of A, and not the GUI's scan code for that key.
    EXPECT_EQ(events[events.size() - 1].Code, 65u);
    ui.getWindow("MinigameWindow")->setVisible(false);
    ChangeState(1);
}

// Fault pinned down: layers of modules sharing their dependencies kept the
// load check at full CPU for ever, walking every path of the diamond.
TEST_F(UIManagerTest, ADiamondOfDependenciesIsJudgedOnceAModule)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    ASSERT_NE(ui.getModule(L"Diamond0A"), nullptr);
    // Has no time limit of its own: a walk over every path would take about 2^40 steps and never
    // come back in practice, while judging each module once takes at most 80.
    EXPECT_TRUE(ui.canLoadModule(*ui.getModule(L"Diamond0A")));
    ChangeState(2);
    for (int layer = 0; layer < DiamondLayers; ++layer)
        for (const char side : {'A', 'B'})
            EXPECT_TRUE(ui.getModule(DRX::widen(DiamondName(layer, side)))->mLoaded) << DiamondName(layer, side);
    // These modules lie outside the start-up folder, so they are loaded in state 2 and unloaded
    // again in state 1.
    ChangeState(1);
    EXPECT_FALSE(ui.getModule(L"Diamond0A")->mLoaded);
}

// Fault pinned down: a FIFO in place of a table of contents or the window
// states blocked the program, and /dev/zero there filled its memory.
TEST_F(UIManagerTest, FilesThatAreNoRegularFilesAreRefused)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    // Both files were already there during Start, so reaching this line shows that the scan
    // neither blocked nor read without end.
    EXPECT_EQ(ui.getModule(L"Pipe"), nullptr);
    EXPECT_EQ(ui.getModule(L"Zero"), nullptr);
    for (const ArvTest::EHostileFile kind : ArvTest::HostileFiles)
    {
        SCOPED_TRACE(ArvTest::Describe(kind));
        // Each kind takes the place of the window-state file in turn. The load has to return and
        // leave no states behind.
        ASSERT_TRUE(ArvTest::MakeHostileFile(Root() / "user" / "WindowStates.xml", kind));
        ui.loadWindowStates();
        EXPECT_TRUE(ui.getSavedWindowStates().empty());
    }
    // Later state changes read and write this path, so the odd file must not stay.
    fs::remove(Root() / "user" / "WindowStates.xml");
}

// The saved interface scale was read and only logged: the interface drew, took clicks and placed windows over the world
// at scale 1, and wrote scale 1 back whatever was in force.
TEST_F(UIManagerTest, TheSavedInterfaceScaleIsAppliedAndWrittenBack)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    ASSERT_EQ(ui.getState(), 1);
    // A window that no module makes: written back as it was read.
    const std::string kept = "<states><name>NotMadeHere</name><version>3</version><layoutVersion>2</layoutVersion>"
                             "<area><min><x><scale>0</scale><offset>7</offset></x><y><scale>0.5</scale><offset>0</offset>"
                             "</y></min><max><x><scale>1</scale><offset>-7</offset></x><y><scale>1</scale><offset>0"
                             "</offset></y></max></area><position><x><scale>0</scale><offset>7</offset></x><y><scale>0.5"
                             "</scale><offset>0</offset></y></position><alpha>0.25</alpha><visible>false</visible></states>";
    // Read on entering state 2 and written on leaving it, so one round trip covers both
    // directions.
    const fs::path file = Root() / "character" / "WindowStates.xml";
    // The scale as saved in the file, the scale expected in force, and the attribute expected when
    // the file is written back.
    struct Case
    {
        const char* mSaved;
        float mInForce;
        const char* mWritten;
    };
    // Below 0.05 the saved scale is not used.
    for (const Case& test : {Case{"1.5", 1.5f, "scale=\"1.5\""}, Case{"0.01", 1.0f, "scale=\"1\""}})
    {
        SCOPED_TRACE(test.mSaved);
        WriteFile(file, std::string("<WindowSave scale=\"") + test.mSaved + "\">" + kept + "</WindowSave>");
        ChangeState(2);
        ARVGUISystem* gui = ARVGUISystem::Get();
        ASSERT_NE(gui, nullptr);
        const float scale = test.mInForce;
        EXPECT_EQ(gui->getForcedScale(), CEGUI::Vector2f(scale, scale)) << "the start's own (1, 1) came later";
        // Returns false and changes nothing, although 2 would be a usable scale.
        EXPECT_FALSE(gui->initForcedScale(2.0f, 2.0f)) << "the first initialisation of a start is kept";
        // The GUI works in unscaled units: at 1.5 the display is 640 / 1.5, rounded to 427, by
        // 320. Only the width needs rounding; 480 divides evenly by both scales.
        EXPECT_EQ(gui->getRenderer()->getDisplaySize(), CEGUI::Sizef(std::round(640 / scale), 480 / scale));

        // Alone on the sheet: an image of 100 x 40 at (20, 30).
        CEGUI::Window* sheet = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
        // Other windows could draw from the same texture or take the clicks meant for the probe.
        for (std::size_t child = 0; child < sheet->getChildCount(); ++child)
            sheet->getChildAtIdx(child)->setVisible(false);
        CEGUI::Window* image = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/StaticImage", "ScaleProbe");
        image->setArea(CEGUI::URect(CEGUI::UDim(0, 20), CEGUI::UDim(0, 30), CEGUI::UDim(0, 120), CEGUI::UDim(0, 70)));
        image->setProperty("Image", "ARVSample/Emblem");
        // Without frame and background the window draws nothing but the image, so the recorded
        // bounds are those of its area.
        image->setProperty("FrameEnabled", "false");
        image->setProperty("BackgroundEnabled", "false");
        sheet->addChild(image);
        int clicks = 0;
        image->subscribeEvent(CEGUI::Window::EventMouseClick, [&clicks](const CEGUI::EventArgs&) {
            ++clicks;
            return true;
        });
        // Throws away what earlier frames recorded. The second Take, after the rendering commands
        // are flushed, then returns this one draw alone.
        GetRecordingCanvasBackEnd().Take();
        FViewport::Get()->Draw();
        FlushRenderingCommands();
        // The bounds start inside out, so the first matching batch sets all four. If nothing
        // matches they keep these values and the comparisons below fail.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const FRecordedDraw& draw : GetRecordingCanvasBackEnd().Take())
            if (draw.Kind == FRecordedDraw::Batch && draw.Texture == "ARV_UI.ARVSample.png")
            {
                left = std::min(left, draw.Left);
                top = std::min(top, draw.Top);
                right = std::max(right, draw.Right);
                bottom = std::max(bottom, draw.Bottom);
            }
        // At scale 1.5 the corners (20, 30) and (120, 70) are drawn at (30, 45) and (180, 105).
        EXPECT_FLOAT_EQ(left, 20 * scale);
        EXPECT_FLOAT_EQ(top, 30 * scale);
        EXPECT_FLOAT_EQ(right, 120 * scale);
        EXPECT_FLOAT_EQ(bottom, 70 * scale);

        // Viewport pixels just inside each corner of the drawn image, and just outside.
        ARVInputRouting& routing = ARVInputRouting::GetInstance();
        // Two pixels of margin keep the points clear of rounding at the edges. At 1.5 the hits are
        // (32, 47) and (178, 103), the misses (28, 47) and (182, 103).
        const struct
        {
            float mX, mY;
            bool mHits;
        } points[] = {{20 * scale + 2, 30 * scale + 2, true}, {120 * scale - 2, 70 * scale - 2, true},
                      {20 * scale - 2, 30 * scale + 2, false}, {120 * scale + 2, 70 * scale - 2, false}};
        for (const auto& point : points)
        {
            // The position is in viewport pixels. It has to be passed to the GUI before the
            // buttons, which act on whatever window is under the pointer.
            routing.setCursorPosition(point.mX, point.mY);
            routing.injectMousePosition();
            const int before = clicks;
            routing.injectMouseButtonDown(ARVInputRouting::LeftButton);
            routing.injectMouseButtonUp(ARVInputRouting::LeftButton);
            // The counter runs on over all points, so only the difference made by this one counts.
            EXPECT_EQ(clicks - before, point.mHits ? 1 : 0) << point.mX << ", " << point.mY;
            EXPECT_EQ(routing.isMouseOverInterface(), point.mHits) << point.mX << ", " << point.mY;
        }

        // A point straight ahead of the camera: the middle of the viewport, where a window over it goes.
        FSceneViewInit init;
        init.SizeX = 640;
        init.SizeY = 480;
        FSceneView view(init);
        ScriptedView scripted;
        scripted.mView = &view;
        bool inFront = false;
        const CEGUI::Vector2f middle = ARVScript::worldToPixel(&scripted, FVector{500.0f, 0.0f, 0.0f}, inFront);
        EXPECT_TRUE(inFront);
        // The result is in GUI units, like a window's position: at 1.5 the middle of the viewport
        // is (213.33, 160) and not (320, 240).
        EXPECT_NEAR(middle.d_x, 320 / scale, 0.01f);
        EXPECT_NEAR(middle.d_y, 240 / scale, 0.01f);

        // The click handler refers to a local counter of this pass, so the window goes before that
        // counter does.
        CEGUI::WindowManager::getSingleton().destroyWindow(image);
        ChangeState(1);
        const std::string written = ReadFile(file);
        // The scale in force is written, so a saved 0.01 comes back as 1.
        EXPECT_NE(written.find(test.mWritten), std::string::npos) << written;
        // The state of the window nobody made must return character for character, numbers and
        // element order included.
        EXPECT_NE(written.find(kept), std::string::npos) << written;
        EXPECT_EQ(ARVGUISystem::Get()->getForcedScale(), CEGUI::Vector2f(1, 1)) << "the start-up file saved none";
    }
}
