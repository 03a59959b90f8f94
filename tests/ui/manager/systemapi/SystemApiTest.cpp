// The interface's own script functions (drag record, modules, images,
// windows, the view projection, web pages), called from Lua in the
// interface's Lua state over the sample interface and the program's GUI.
#include "commands/ARVTextCommandMgr.h"
#include "events/ARVEventManager.h"
#include "events/UIModuleEvents.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVGUISystem.h"
#include "ui/render/UE3Texture.h"
#include "ui/ARVUIManager.h"
#include "ui/loading/ARVLoadingScreen.h"
#include "events/WorldEvents.h"
#include "ui/script/ARVScriptedWindow.h"
#include "ui/script/ScriptSystemApi.h"
#include "ui/script/ScriptTypes.h"
#include "ui/script/VirtualMachine.h"

#include "TestPrelude.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
    // The dump that executeString gives for one string result: stack index, value in quotes, type
    // name, line end. A script function that returns some text of its own shows that text in the
    // failed comparison.
    constexpr const char* AllPassed = "[-1]\"\" <string>\n";

    std::wstring InterfaceFolder()
    {
        return fs::path(ARV_CONTENT_DIR "/ui").wstring();
    }

    // The test functions, in the interface's Lua state (a new GUI starts a
    // new state without them).
    void LoadTestFunctions()
    {
        // The machine is looked up on each call instead of being kept, so the functions land in
        // the Lua state that is current after a rebuild.
        RunTestScript(*ARVUIManager::GetInstance().getVirtualMachine(),
                      (fs::path(ARV_TEST_SOURCE_DIR) / "data" / "SystemApiTest.lua").string());
    }

    // The opener is a plain function pointer and can carry no state, so the addresses go into this
    // global. TearDown empties it between tests.
    std::vector<std::string> GOpened;
    bool RecordOpen(const std::string& aUrl)
    {
        GOpened.push_back(aUrl);
        return true;
    }

    // The GUI, the viewport and the Lua state are started once and shared by the tests. A test
    // that rebuilds the interface must load the test functions again, and one that adds windows or
    // Lua globals must take them away.
    class SystemApiTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // The process id keeps runs at the same time apart. The folder is cleared first
            // because an earlier process with the same id may have left one behind.
            GRoot = fs::temp_directory_path() / ("arv_system_api_" + std::to_string(::getpid()));
            fs::remove_all(GRoot);
            fs::create_directories(GRoot);
            appInitPaths(ARV_CONTENT_DIR, (GRoot / "engine").string());
            appInitConfig(L"");
            FViewportSettings settings;
            // The frame test expects exactly this size back from the view, so the two must change
            // together.
            settings.SizeX = 640;
            settings.SizeY = 480;
            FViewport::Open(settings);
            // The window factory, the GUI hooks and the save folders are set before the first
            // GetInstance call below, so the manager finds them in place when it is first used.
            GameWindowFactorySlot() = &createARVScriptedWindow;
            ARVUIManager::setGUIHooks({&ARVGUISystem::Start, &ARVGUISystem::Shutdown, &InterfaceFolder});
            // No save folders: nothing of the sample is written.
            ARVUIManager::setSaveFolders(nullptr, nullptr);
            ARVUIManager::GetInstance().setTextCommandManager(&ARVTextCommandMgr::GetInstance());
            LoadTestFunctions();
        }
        static void TearDownTestSuite()
        {
            // Taken down in the reverse order of the setup: the manager, then the GUI system, then
            // the viewport. The folder goes last.
            ARVUIManager::shutdown();
            ARVGUISystem::Shutdown();
            FViewport::Close();
            fs::remove_all(GRoot);
        }
        void TearDown() override
        {
            // Drops RecordOpen again, since the xdg-open test sets no opener and relies on getting
            // the program's own.
            ARVScript::setWebsiteOpener(nullptr);
            GOpened.clear();
            // Delivers what the test left queued, so it can't count in the next test's
            // QueuedCount. A reload still queued here would rebuild the GUI and lose the test
            // functions.
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        static std::string Lua(const std::string& aSource)
        {
            return ARVUIManager::GetInstance().executeString(aSource.c_str());
        }

        static fs::path GRoot;
    };
    fs::path SystemApiTest::GRoot;
}

TEST_F(SystemApiTest, UtilitiesAnswerAsTheirTablesSay)
{
    EXPECT_EQ(Lua("return Utilities()"), AllPassed);
}

TEST_F(SystemApiTest, TheDragRecordIsEmptyUntilACustomOrActionDragSetsIt)
{
    EXPECT_EQ(Lua("return Drag()"), AllPassed);
    // Reads on the C++ side what the script's Drag() wrote last, so this depends on the call
    // above. The slot is stored one lower: 0 becomes -1.
    const ARVScriptUIHost::DragInfo drag = ARVUIManager::GetInstance().getDragInfo();
    EXPECT_EQ(drag.mType, 2);
    EXPECT_EQ(drag.mValue1, -1) << "dragAction(0) keeps slot - 1";
}

TEST_F(SystemApiTest, ModulesOfTheSampleInterfaceAreListedWithTheirInfoAndMetadata)
{
    EXPECT_EQ(Lua("return Modules()"), AllPassed);
}

TEST_F(SystemApiTest, ImageInfoComesFromTheGUIImagesetsAndMaterialsFindNothing)
{
    EXPECT_EQ(Lua("return Images()"), AllPassed);
}

TEST_F(SystemApiTest, TheMaterialSettersChangeTheNamedParameterOfTheImagesetsMaterialOnly)
{
    // Fault pinned down: the setters were only called where nothing stands
    // behind the imageset, so what they change was never checked.
    // The image's texture, which CEGUI's image keeps to itself.
    struct ImageTexture : CEGUI::BasicImage
    {
        // The member is protected in BasicImage. Naming it through the derived struct is allowed,
        // and the resulting pointer has the type of a BasicImage member, so it works on a plain
        // BasicImage without a cast and without an ImageTexture ever being made.
        static CEGUI::Texture* of(const CEGUI::BasicImage& aImage) { return aImage.*(&ImageTexture::d_texture); }
    };
    // An unknown name makes CEGUI throw here; the null check below covers an image of some other
    // class.
    const auto* image = dynamic_cast<const CEGUI::BasicImage*>(&CEGUI::ImageManager::getSingleton().get("Minimap/Map"));
    ASSERT_NE(image, nullptr);
    const auto* texture = dynamic_cast<const CEGUI::UE3Texture*>(ImageTexture::of(*image));
    ASSERT_NE(texture, nullptr);
    UMaterialInstanceConstant* material = texture->getMaterial();
    ASSERT_NE(material, nullptr);
    // The setters take the name of the imageset, not of the image. The material read back was
    // reached through the texture of one of its images.
    Lua("setMaterialScalarProperty('Minimap', 'Glow', 0.5) setMaterialVectorProperty('Minimap', 'Tint', 1, 0, 0.25, 1) "
        "setMaterialTextureProperty('Minimap', 'Picture', 'ARVSample/Emblem')");
    float glow = 0.0f;
    EXPECT_TRUE(material->GetScalarParameterValue(FName(L"Glow"), glow));
    EXPECT_EQ(glow, 0.5f);
    FLinearColor tint;
    EXPECT_TRUE(material->GetVectorParameterValue(FName(L"Tint"), tint));
    // 0.25 stands only in the third place of the four values, so finding it in B shows that the
    // order was kept. It is exact in binary, as is 0.5, so plain equality will do.
    EXPECT_EQ(tint.B, 0.25f);
    UTexture* picture = nullptr;
    EXPECT_TRUE(material->GetTextureParameterValue(FName(L"Picture"), picture));
    EXPECT_NE(picture, nullptr);
    // What they did not name stays as it was.
    UTexture* map = nullptr;
    // True together with a null texture means that the parameter exists but has nothing set, which
    // tells it apart from an unknown name.
    EXPECT_TRUE(material->GetTextureParameterValue(FName(L"Map"), map));
    EXPECT_EQ(map, nullptr);
    // Tint was set as a vector. Asking for a scalar of that name must fail, so the kinds of
    // parameter are kept apart.
    EXPECT_FALSE(material->GetScalarParameterValue(FName(L"Tint"), glow));
}

TEST_F(SystemApiTest, WindowsAreFoundUnderTheirClassAndDragsOfOtherWindowsDoNothing)
{
    EXPECT_EQ(Lua("return Windows()"), AllPassed);
}

TEST_F(SystemApiTest, ViewProjectsToPixelsAndNothingBehindTheCamera)
{
    FSceneViewInit init;
    init.FOV = 90.0f;
    init.SizeX = 640;
    init.SizeY = 480;
    FSceneView sceneView(init);
    ScriptedView view;
    view.mView = &sceneView;
    VirtualMachine& machine = *ARVUIManager::GetInstance().getVirtualMachine();
    machine.pushObject(&view);
    machine.setGlobal("TestView");
    EXPECT_EQ(Lua("return Projection(TestView)"), AllPassed);
    // The view points at locals of this test, so the global must be gone before they are; a later
    // script using it would reach a dead scene view.
    Lua("TestView = nil");
}

// scriptExec read the code's UTF-8 bytes as Latin-1: "return 'é'" came back as "Ã©".
TEST_F(SystemApiTest, ScriptExecKeepsTextOutsideAscii)
{
    VirtualMachine& machine = *ARVUIManager::GetInstance().getVirtualMachine();
    // The dump is nested. The inner run gives its own line with index, quotes and type, and the
    // outer run quotes that whole line as its string, inner line end included and inner quotes not
    // escaped. The two characters take two and three bytes in UTF-8.
    EXPECT_EQ(machine.executeString("return scriptExec(\"return 'é ✓'\")"), "[-1]\"[-1]\"é ✓\" <string>\n\" <string>\n");
}

TEST_F(SystemApiTest, StateFunctionsQueueTheStateChangeForTheNextBroadcast)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    // The counts below hold only from this state: enterStartupState queues nothing because state 1
    // is already current, while reloadUI queues a change regardless.
    ASSERT_EQ(ui.getState(), 1);
    // Empties the queue so that the counts start at zero.
    ARVEventManager::GetInstance().BroadCastEvents();
    Lua("enterStartupState()");
    EXPECT_EQ(ARVEventManager::GetInstance().QueuedCount(), 0u) << "already in state 1";
    Lua("reloadUI()");
    EXPECT_EQ(ARVEventManager::GetInstance().QueuedCount(), 1u) << "queued again for the same state";
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(ui.getState(), 1);
    // The new Lua state has the test functions no longer; run them again.
    LoadTestFunctions();
    EXPECT_EQ(Lua("return scriptExec('return 1 + 2')"), "[-1]\"[-1]3 <number>\n\" <string>\n");
}

TEST_F(SystemApiTest, OnlyHttpAddressesAreOpened)
{
    ARVScript::setWebsiteOpener(&RecordOpen);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Refused are other schemes, an empty address, a scheme without a host, and addresses with a
    // space. Characters such as ; & | $ alone don't lead to refusal, and the scheme may be in
    // capitals.
    Lua("openWebsite('file:///etc/passwd') openWebsite('javascript:alert(1)') openWebsite('') "
        "openWebsite('https://') openWebsite('http://a.invalid/x y') openWebsite('ftp://a.invalid/') "
        "openWebsite('https://a.invalid/p?q=1;rm -rf') openWebsite('HTTPS://shop.example.invalid/a;b&c|$(d)`e`') "
        "openWebsite('http://plain.example.invalid/') openARVWebsite() openManageAccountWebsite()");
    // Both streams are joined, so the check doesn't depend on which one the message goes to.
    const std::string output = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    // Comparing the whole list also shows that no refused address reached the opener. The last two
    // entries come from the two calls without an argument.
    EXPECT_EQ(GOpened, (std::vector<std::string>{"HTTPS://shop.example.invalid/a;b&c|$(d)`e`",
                                                 "http://plain.example.invalid/", "https://www.example.invalid/",
                                                 "https://account.example.invalid/"}));
    EXPECT_NE(output.find("Web address refused (only http:// and https:// addresses are opened): file:///etc/passwd"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("refused (only http:// and https:// addresses are opened): javascript:alert(1)"),
              std::string::npos);
}

// The program's opener runs xdg-open with the address as one argument: a
// stand-in on the search path writes down what it was given.
TEST_F(SystemApiTest, TheAddressReachesTheOpenerAsOneArgument)
{
    const fs::path bin = GRoot / "bin";
    fs::create_directories(bin);
    const fs::path record = GRoot / "opened.txt";
    {
        // The inner block closes the file, and so writes it out in full, before it is run.
        std::ofstream script(bin / "xdg-open");
        // Writes the argument count and the first argument to a temporary name, then renames it.
        // The waiting loop below therefore never finds a half-written record.
        script << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"" << record.string() << ".tmp\"\nmv \""
               << record.string() << ".tmp\" \"" << record.string() << "\"\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    // Holds separators, a pipe, two command substitutions and both kinds of quote, but no space,
    // which would be refused. In a shell, ${IFS} would expand to white space and touch would
    // create the file pwned.
    const std::string url = "https://example.invalid/a;b&c|$(touch${IFS}pwned)`id`'q'\"r\"";
    ARVScript::openWebsite(url);
    ::setenv("PATH", savedPath.c_str(), 1);
    // The opener doesn't have to wait for its program, so this polls for up to 400 times 25 ms,
    // ten seconds, and stops as soon as the record is there.
    for (int i = 0; i < 400 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(fs::exists(record));
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    // The first line is the argument count, the second the address unchanged.
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned")) << "no shell ran the address";
}

namespace
{
    // Connected for exactly its own lifetime. The event manager is given its address, so it must
    // stay where it was made.
    struct PreRenderRecorder
    {
        PreRenderRecorder() { ARVEventManager::GetInstance().Connect(this, &PreRenderRecorder::on); }
        ~PreRenderRecorder() { ARVEventManager::GetInstance().Disconnect(this, &PreRenderRecorder::on); }
        void on(const Event_UI_PreRender* aEvent, void*)
        {
            ASSERT_NE(aEvent->mView, nullptr);
            mSizes.emplace_back(aEvent->mView->GetViewSizeX(), aEvent->mView->GetViewSizeY());
            // A point 500 units along X must lie in front (W above zero) and exactly in the middle
            // (X and Y zero) when the view looks along X from the origin.
            const FClipPosition ahead = aEvent->mView->Project(FVector(500, 0, 0));
            mAhead.push_back(ahead.W > 0.0f && ahead.X == 0.0f && ahead.Y == 0.0f);
        }
        std::vector<std::pair<float, float>> mSizes;
        std::vector<bool> mAhead;
    };
}

TEST_F(SystemApiTest, EachDrawnFrameHandsTheScriptsTheViewFirst)
{
    PreRenderRecorder recorder;
    ASSERT_NE(FViewport::Get(), nullptr);
    FViewport::Get()->Draw();
    FViewport::Get()->Draw();
    // Two draws must give exactly two entries; a missing or a doubled event per frame fails as
    // well.
    EXPECT_EQ(recorder.mSizes, (std::vector<std::pair<float, float>>{{640.0f, 480.0f}, {640.0f, 480.0f}}));
    EXPECT_EQ(recorder.mAhead, (std::vector<bool>{true, true})) << "no player: the view looks along X";
}

TEST_F(SystemApiTest, TextIsDrawnIntoATargetWithTheFontOrTheDefaultFont)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    auto* target = ConstructObject<UTextureRenderTarget2D>();
    ASSERT_NE(target, nullptr);
    // Rooted so that garbage collection can't take the target while only this local pointer refers
    // to it. The checks after this point don't leave the function, so RemoveFromRoot is reached.
    target->AddToRoot();
    target->Init(128, 32);
    const FLinearColor clear{0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(ui.renderTextToTexture("DejaVuSans-10", "", target, clear)) << "empty text";
    EXPECT_FALSE(ui.renderTextToTexture("DejaVuSans-10", "Name", nullptr, clear)) << "no target";
    EXPECT_TRUE(ui.renderTextToTexture("NoSuchFont", "Name", target, clear)) << "the default font draws";
    // getFont gives a usable font even for an unknown name, and that font's own name must work for
    // drawing too.
    EXPECT_TRUE(ui.renderTextToTexture(ui.getFont("NoSuchFont")->getName(), "Plate", target, clear));
    target->RemoveFromRoot();
}

// The interface's rebuild made a new, hidden loading screen, so the screen
// came down (and lost its other tasks) before the rebuild had finished.
TEST_F(SystemApiTest, TheLoadingScreenStaysUpWithItsTasksUntilTheRebuildHasFinished)
{
    ARVUIManager& ui = ARVUIManager::GetInstance();
    ARVEventManager::GetInstance().BroadCastEvents();
    auto* screen = dynamic_cast<UARVLoadingScreen*>(GetGameLoadingScreen());
    ASSERT_NE(screen, nullptr);
    // Starts from a hidden screen, so that being shown below is the work of changeState.
    screen->Hide();
    screen->WaitForTask(4); // another subsystem's wait
    // The screen comes up and task 2 opens at once, while the rebuild itself waits for the next
    // broadcast.
    ui.changeState(1);
    EXPECT_TRUE(screen->bShown);
    ASSERT_NE(screen->FindUnfinishedTask(2), nullptr);

    ARVEventManager::GetInstance().BroadCastEvents(); // the rebuild
    EXPECT_EQ(GetGameLoadingScreen(), screen) << "the same screen after the new GUI started";
    EXPECT_TRUE(screen->bShown);
    EXPECT_NE(screen->FindUnfinishedTask(2), nullptr) << "its completion is delivered at the next broadcast";
    LoadTestFunctions();

    // Delivers the completion of task 2 that the rebuild queued during the previous broadcast.
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(screen->FindUnfinishedTask(2), nullptr);
    EXPECT_TRUE(screen->bShown) << "task 4 still open";
    ASSERT_NE(screen->FindUnfinishedTask(4), nullptr);
    const Event_LoadScreen_TaskComplete done{4};
    // Handed over directly instead of through the queue. With task 4 closed no task is left open,
    // so the screen hides.
    screen->onTaskComplete(&done, nullptr);
    EXPECT_FALSE(screen->bShown);
}

TEST_F(SystemApiTest, ADragContainerIsPressedStartedEndedAndReleased)
{
    CEGUI::Window* root = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    ASSERT_NE(root, nullptr);
    auto* container =
        static_cast<CEGUI::DragContainer*>(CEGUI::WindowManager::getSingleton().createWindow("DragContainer", "TestDrag"));
    // Must hang below the root window for the scripts' getWindow to find it by name.
    root->addChild(container);
    int started = 0;
    int ended = 0;
    container->subscribeEvent(CEGUI::DragContainer::EventDragStarted, [&](const CEGUI::EventArgs&) { ++started; return true; });
    container->subscribeEvent(CEGUI::DragContainer::EventDragEnded, [&](const CEGUI::EventArgs&) { ++ended; return true; });

    Lua("dragStarted(getWindow('TestDrag'))");
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(container->isCapturedByThis()) << "the left button went down on it";
    Lua("dragEnded(getWindow('TestDrag'))");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(container->isCapturedByThis());
    // The second start raises the count to 2. The abort must release the mouse as an ended drag
    // does, yet leave the ended count at 1.
    Lua("dragStarted(getWindow('TestDrag')) dragAborted(getWindow('TestDrag'))");
    EXPECT_EQ(started, 2);
    EXPECT_EQ(ended, 1) << "an aborted drag gives no drag notification";
    EXPECT_FALSE(container->isCapturedByThis());
    // The root window outlives this test and the handlers hold references to its local counters,
    // so the container must go before they do.
    CEGUI::WindowManager::getSingleton().destroyWindow(container);
}
