// The sample interface's start-up and common screens, driven as a person
// would: text typed into edit boxes and buttons clicked through the GUI's
// input, on the program's local player, account and stores (headless, on the
// engine's recording canvas).
#include "EventRecorder.h"
#include "ManagerTestSupport.h"

#include "commands/ARVTextCommandMgr.h"
#include "entities/GameAccount.h"
#include "entities/GameAccountHost.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "entities/localplayer/PlayerLogin.h"
#include "events/ARVEventManager.h"
#include "events/InputEvents.h"
#include "events/UILoginEvents.h"
#include "input/BindableActionManager.h"
#include "input/SystemOptionManager.h"
#include "net/events/NetworkEvents.h"
#include "net/login/CharacterCreation.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVGUISystem.h"
#include "ui/ARVInputRouting.h"
#include "ui/ARVUIManager.h"
#include "ui/script/ARVScriptedWindow.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"

#include "common/DRXPropertyList.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
    using EntityTest::EventRecorder;
    using EntityTest::PlayerIdOf;

    constexpr EntityID AccountId = 4101;

    fs::path GRoot;
    std::wstring InterfaceFolder() { return (GRoot / "ui").wstring(); }
    std::wstring UserFolder() { return (GRoot / "user").wstring(); }
    std::wstring CharacterFolder() { return (GRoot / "character").wstring(); }

    const char* const OptionDeclarations = R"(<?xml version="1.0"?>
<ARVSystemOptions:optionGroups xmlns:ARVSystemOptions="urn:any">
  <optionGroup name="video" text="Video" tooltip="How it looks" internal="false">
    <option name="bloom" text="Bloom" tooltip="Glow" optType="bool" serverSynch="false" version="0" defaultBool="false"/>
  </optionGroup>
  <optionGroup name="internal" text="Internal" tooltip="The game's own" internal="false">
    <option name="kismetEnabled" text="Level scripts" tooltip="t" optType="bool" serverSynch="false" version="0" defaultBool="true"/>
  </optionGroup>
</ARVSystemOptions:optionGroups>
)";

    CEGUI::GUIContext& Context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }

    CEGUI::Window* Win(const char* aName)
    {
        CEGUI::Window* window = ARVUIManager::GetInstance().getWindow(aName);
        EXPECT_NE(window, nullptr) << aName;
        return window;
    }

    std::string TextOf(const char* aName)
    {
        CEGUI::Window* window = Win(aName);
        return window != nullptr ? std::string(window->getText().c_str()) : std::string();
    }

    bool Shown(const char* aName)
    {
        CEGUI::Window* window = Win(aName);
        return window != nullptr && window->isEffectiveVisible();
    }

    // One frame of the GUI: its time pulse (the windows' "Updated").
    void Pulse()
    {
        CEGUI::System::getSingleton().injectTimePulse(0.02f);
        Context().injectTimePulse(0.02f);
    }

    // A left click in the middle of the window, as the mouse would do it.
    void Click(const char* aName)
    {
        CEGUI::Window* window = Win(aName);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isEffectiveVisible()) << aName << " is not shown";
        const CEGUI::Rectf area = window->getUnclippedOuterRect().get();
        const CEGUI::Vector2f centre = area.getPosition() + CEGUI::Vector2f(area.getWidth() / 2, area.getHeight() / 2);
        Context().injectMousePosition(centre.d_x, centre.d_y);
        ASSERT_EQ(Context().getWindowContainingMouse(), window)
            << aName << " is covered by " << (Context().getWindowContainingMouse() ? Context().getWindowContainingMouse()->getNamePath().c_str() : "nothing")
            << " at " << centre.d_x << "," << centre.d_y << " display " << Context().getSurfaceSize().d_width;
        Context().injectMouseButtonDown(CEGUI::LeftButton);
        Context().injectMouseButtonUp(CEGUI::LeftButton);
        Pulse();
    }

    // A left click at the window's centre, wherever the GUI sends it.
    void ClickAt(const CEGUI::Window& aWindow)
    {
        const CEGUI::Rectf area = aWindow.getUnclippedOuterRect().get();
        Context().injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
        Context().injectMouseButtonDown(CEGUI::LeftButton);
        Context().injectMouseButtonUp(CEGUI::LeftButton);
        Pulse();
    }

    void Type(const char* aName, const std::string& aText)
    {
        Click(aName);
        // Through the program's input routing, which readies each glyph first.
        for (const char c : aText)
            ARVInputRouting::GetInstance().injectChar(static_cast<char32_t>(static_cast<unsigned char>(c)));
    }

    void PressEnter()
    {
        constexpr std::uint32_t Return = 0x0D;
        ARVInputRouting::GetInstance().injectKeyDown(Return);
        ARVInputRouting::GetInstance().injectKeyUp(Return);
        Pulse();
    }

    // A key pressed and let go through the program's input routing.
    void PressKey(std::uint32_t aKey, const std::u32string& aText = {})
    {
        ARVInputRouting::GetInstance().onKeyDown(aKey, aText);
        ARVInputRouting::GetInstance().onKeyUp(aKey);
        Pulse();
    }

    std::string FocusedBox()
    {
        CEGUI::Window* box = ARVInputRouting::GetInstance().focusedTextBox();
        return box != nullptr ? std::string(box->getName().c_str()) : std::string("nothing");
    }

    std::string Lua(const std::string& aExpression)
    {
        return ARVUIManager::GetInstance().executeString(("return " + aExpression).c_str());
    }

    // The list box's lines, in order.
    std::vector<std::string> Lines(const char* aName)
    {
        std::vector<std::string> lines;
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win(aName));
        if (list != nullptr)
            for (std::size_t i = 0; i < list->getItemCount(); ++i)
                lines.emplace_back(list->getListboxItemFromIndex(i)->getText().c_str());
        return lines;
    }

    // Selects the list's line that contains aPart, as a click on it would.
    void SelectLine(const char* aName, const std::string& aPart)
    {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win(aName));
        ASSERT_NE(list, nullptr);
        for (std::size_t i = 0; i < list->getItemCount(); ++i)
        {
            CEGUI::ListboxItem* item = list->getListboxItemFromIndex(i);
            if (std::string(item->getText().c_str()).find(aPart) != std::string::npos)
            {
                list->clearAllSelections();
                list->setItemSelectState(item, true);
                return;
            }
        }
        ADD_FAILURE() << "no line with " << aPart << " in " << aName;
    }

    // The account's host with the program's character creation (no
    // definitions: the creation asks for the cooked ones).
    class CreationHost final : public GameAccountHost
    {
    public:
        CharacterCreationPtr makeCharacterCreation(CharacterCreationHost& aHost) override
        {
            return CharacterCreationPtr(new CharacterCreation(aHost, L"Game"),
                                        CharacterCreationDeleter{[](CharacterCreation* aCreation) { delete aCreation; }});
        }
    };

    class SampleInterfaceTest : public EntityTest::ManagerTest
    {
    protected:
        static void SetUpTestSuite()
        {
            GRoot = fs::temp_directory_path() / ("arv_sample_ui_" + std::to_string(::getpid()));
            fs::remove_all(GRoot);
            fs::create_directories(GRoot / "user");
            fs::create_directories(GRoot / "character");
            fs::copy(ARV_CONTENT_DIR "/ui", GRoot / "ui", fs::copy_options::recursive);
            appInitPaths(ARV_CONTENT_DIR, (GRoot / "engine").string());
            appInitConfig(L"");
            FViewportSettings settings;
            settings.SizeX = 1024;
            settings.SizeY = 768;
            ARVInputRouting::GetInstance().attach(FViewport::Open(settings));
            GameWindowFactorySlot() = &createARVScriptedWindow;
            ARVScript::registerGameEvents();
            ARVScript::installCommandHandlers();
            ARVUIManager::setGUIHooks({&ARVGUISystem::Start, &ARVGUISystem::Shutdown, &InterfaceFolder});
            ARVUIManager::setSaveFolders(&UserFolder, &CharacterFolder);
        }
        static void TearDownTestSuite()
        {
            ARVInputRouting::GetInstance().attach(nullptr);
            ARVGUISystem::Shutdown();
            FViewport::Close();
            fs::remove_all(GRoot);
        }

        void SetUp() override
        {
            GameLocalPlayer::Install();
            ManagerTest::SetUp();
            GameAccountHost::Install(&mAccountHost);
            SystemOptionManager::setSaveFolder(&UserFolder);
            BindableActionManager::setSaveFolder(&UserFolder);
            const fs::path declarations = GRoot / "SystemOptions.xml";
            std::ofstream(declarations) << OptionDeclarations;
            SystemOptionManager& options = SystemOptionManager::GetInstance();
            options.registerDefaultCreators();
            options.loadOptionGroups(declarations.string());
            // A fresh interface for every test: state 1 is built at once.
            ARVUIManager::GetInstance().setTextCommandManager(&ARVTextCommandMgr::GetInstance());
            // Clicks follow each other faster than a person's: none of them
            // is a double click.
            Context().setMouseButtonMultiClickTimeout(1e-6f);
            Pulse();
        }
        void TearDown() override
        {
            ARVUIManager::shutdown();
            ManagerTest::TearDown();
            GameAccountHost::Install(nullptr);
            GameEntityManager::setLocalPlayerMaker(nullptr);
            SystemOptionManager::destroyInstance();
            SystemOptionManager::setSaveFolder(nullptr);
            BindableActionManager::setSaveFolder(nullptr);
            ARVEventManager::GetInstance().BroadCastEvents();
            fs::remove(GRoot / "user" / "SavedSystemOptions.xml");
            fs::remove(GRoot / "user" / "SavedSystemBindings.xml");
        }

        template <class E>
        static void Send(E* aEvent)
        {
            aEvent->emit(ARVEventManager::GetInstance(), true);
            Deliver();
            Deliver();
            Pulse();
        }

        static void SendWorlds()
        {
            DRX::TypedPropertyList shards;
            const struct
            {
                const char* name;
                std::int32_t fullness;
            } worlds[] = {{"Alpha", 3}, {"Beta", 7}};
            for (const auto& world : worlds)
            {
                DRX::TypedPropertyTree entry;
                entry.setProperty("Name", DRX::String(world.name));
                entry.setProperty("Fullness", world.fullness);
                entry.setProperty("Busy", std::int32_t(0));
                shards.addProperty(entry);
            }
            auto* reply = new Event_NetIn_AccountLoginSuccess;
            reply->setProperty("ShardList", shards);
            Send(reply);
        }

        struct Character
        {
            std::int32_t id;
            const char* name;
            char playable;
            char level;
            char archetype; // 0: not known yet
        };

        void bindAccountWithCharacters()
        {
            createBasePlayer(AccountId, "Account");
            Deliver();
            ASSERT_NE(dynamic_cast<GameAccount*>(GameProxyPlayer::GetInstance()->getEntity()), nullptr);
            sendCharacters({{11, "Ann", 1, 12, 1}, {12, "Bob", 1, 3, 0}});
        }

        static void sendCharacters(const std::vector<Character>& aCharacters)
        {
            DRX::TypedPropertyList list;
            for (const auto& character : aCharacters)
            {
                DRX::TypedPropertyTree entry;
                entry.setProperty("playerId", character.id);
                entry.setProperty("name", DRX::String(character.name));
                entry.setProperty("extraName", DRX::String(""));
                entry.setProperty("alignment", char(character.archetype != 0 ? 1 : 0));
                entry.setProperty("archetype", character.archetype);
                entry.setProperty("level", character.level);
                entry.setProperty("playable", character.playable);
                list.addProperty(entry);
            }
            auto* event = new Event_NetIn_CharacterList;
            event->setProperty("CharacterList", list);
            Send(event);
        }

        CreationHost mAccountHost;
    };
}

TEST_F(SampleInterfaceTest, SigningInHandsTheTypedAccountToTheLogOnAndNeverLogsThePassword)
{
    ASSERT_TRUE(Shown("LoginWindow"));
    EXPECT_FALSE(Shown("WorldListWindow"));
    EXPECT_EQ(Lua("table.concat(SubscribeFailures, '; ')"), "[-1]\"\" <string>\n") << "every binding took";
    EXPECT_TRUE(Win("Login/Password")->getProperty("MaskText") == "true");

    // Nothing typed: the error line says what is missing, nothing is sent.
    Click("Login/SignIn");
    EXPECT_EQ(TextOf("Login/Error"), "Type the address of the sign-in server.");

    Type("Login/Server", "https://127.0.0.1:1");
    Type("Login/Account", "tester");
    Click("Login/SignIn");
    EXPECT_EQ(TextOf("Login/Error"), "Type your password.");
    Type("Login/Password", "typed-Secret-9");
    EXPECT_EQ(TextOf("Login/Password"), "typed-Secret-9");

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Click("Login/SignIn");
    EXPECT_EQ(TextOf("Login/Error"), "Signing in...");
    Deliver();
    const std::string output = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(DRX::narrow(GameProxyPlayer::GetInstance()->getLogin().getAccountName()), "tester") << "the log-on began";
    EXPECT_NE(output.find("tester"), std::string::npos) << output;
    EXPECT_EQ(output.find("typed-Secret-9"), std::string::npos) << "the password is never logged";
    EXPECT_EQ(TextOf("Login/Password"), "") << "the box lets the password go once sent";
    EXPECT_EQ(Lua("LastAccountName"), "[-1]\"tester\" <string>\n");

    // Enter in the password box signs in too.
    Type("Login/Password", "again");
    PressEnter();
    EXPECT_EQ(TextOf("Login/Password"), "");
}

TEST_F(SampleInterfaceTest, AFailedSignInShowsTheServersMessage)
{
    const Event_UI_LoginFailed failed{"The password is not right for this account.", 7};
    ARVEventManager::GetInstance().EmitImmediate(&failed);
    EXPECT_EQ(TextOf("Login/Error"), "The password is not right for this account.");
    EXPECT_TRUE(Shown("LoginWindow"));

    const Event_UI_LoginFailed bare{"", 42};
    ARVEventManager::GetInstance().EmitImmediate(&bare);
    EXPECT_EQ(TextOf("Login/Error"), "The sign-in failed (error 42).");

    // Regression: the transport's raw line ran past the window.
    const Event_UI_LoginFailed unreachable{
        "Error performing account login post Failed to connect to 127.0.0.1 port 1: Couldn't connect to server", -2};
    ARVEventManager::GetInstance().EmitImmediate(&unreachable);
    EXPECT_EQ(TextOf("Login/Error"), "The sign-in server cannot be reached. Check its address and try again.");
}

TEST_F(SampleInterfaceTest, TheWorldListFillsFromTheSignInAndEntersTheChosenWorld)
{
    SendWorlds();
    ASSERT_TRUE(Shown("WorldListWindow"));
    EXPECT_FALSE(Shown("LoginWindow"));
    EXPECT_EQ(Lines("WorldList/List"),
              (std::vector<std::string>{"Alpha   (full: high, busy: down)", "Beta   (full: unknown, busy: down)"}));
    Click("WorldList/Enter");
    EXPECT_EQ(TextOf("WorldList/Error"), "Choose a world.");
    SelectLine("WorldList/List", "Beta");
    Click("WorldList/Enter");
    EXPECT_EQ(DRX::narrow(GameProxyPlayer::GetInstance()->getLogin().getSelectedServerName()), "Beta");
    EXPECT_EQ(TextOf("WorldList/Error"), "Entering Beta...");

    const Event_UI_ServerSelectionMade selected{};
    ARVEventManager::GetInstance().EmitImmediate(&selected);
    EXPECT_TRUE(Shown("CharacterSelectWindow"));
    EXPECT_FALSE(Shown("WorldListWindow"));

    // The way back: signing off shows the sign-in screen.
    SendWorlds();
    Click("WorldList/Back");
    Deliver();
    EXPECT_TRUE(Shown("LoginWindow"));
    EXPECT_FALSE(Shown("WorldListWindow"));
}

TEST_F(SampleInterfaceTest, TheCharacterListFillsFromTheAccountAndPlaysDeletesAndCreates)
{
    EventRecorder<Event_NetOut_PlayCharacter, std::int32_t> plays{PlayerIdOf};
    EventRecorder<Event_NetOut_RequestCharacterVisuals, std::int32_t> visuals{PlayerIdOf};
    EventRecorder<Event_NetOut_DeleteCharacter, std::int32_t> deletes{PlayerIdOf};
    EventRecorder<Event_NetOut_CreateCharacter, std::string> creates{[](const Event_NetOut_CreateCharacter& aEvent) {
        std::string name;
        aEvent.getProperty("Name", name);
        return name;
    }};
    bindAccountWithCharacters();
    ASSERT_TRUE(Shown("CharacterSelectWindow"));
    EXPECT_EQ(Lines("Characters/List"), (std::vector<std::string>{"Ann  (level 12, Soldier, Praxis)",
                                                                   "Bob  (level 3)"}));

    // The highlighted character was never taken as the choice: it had no
    // preview on the first arrival. A refill takes it as a click does.
    Deliver();
    EXPECT_EQ(visuals.mRecords, std::vector<std::int32_t>{11});
    visuals.mRecords.clear();

    // Delete asks first; keeping sends nothing.
    SelectLine("Characters/List", "Bob");
    Deliver();
    EXPECT_EQ(visuals.mRecords, std::vector<std::int32_t>{12});
    Click("Characters/Delete");
    ASSERT_TRUE(Shown("CharacterDeleteWindow"));
    EXPECT_EQ(TextOf("CharacterDelete/Text"), "Delete Bob? This cannot be undone.");
    Click("CharacterDelete/Cancel");
    EXPECT_FALSE(Shown("CharacterDeleteWindow"));
    Click("Characters/Delete");
    Click("CharacterDelete/Confirm");
    Deliver();
    EXPECT_EQ(deletes.mRecords, std::vector<std::int32_t>{12});

    SelectLine("Characters/List", "Ann");
    Click("Characters/Play");
    Deliver();
    EXPECT_EQ(plays.mRecords, std::vector<std::int32_t>{11});
    // The played character is the one selected when the list is built anew
    // (after a log-off), not the first.
    SelectLine("Characters/List", "Bob");
    Click("Characters/Play");
    Deliver();
    dynamic_cast<CEGUI::Listbox*>(Win("Characters/List"))->clearAllSelections();
    visuals.mRecords.clear();
    Lua("Characters_Fill()");
    ASSERT_NE(dynamic_cast<CEGUI::Listbox*>(Win("Characters/List"))->getFirstSelectedItem(), nullptr);
    EXPECT_EQ(std::string(dynamic_cast<CEGUI::Listbox*>(Win("Characters/List"))->getFirstSelectedItem()->getText().c_str()),
              "Bob  (level 3)");
    // Regression: a refilled list asked for looks after a play request, which
    // the server read as the played character's call and ended the session.
    Deliver();
    EXPECT_TRUE(visuals.mRecords.empty()) << "no looks asked for after Play";

    // Creation: a name is needed (spaces are none); the server's refusal shows.
    Click("Characters/Create");
    ASSERT_TRUE(Shown("CharacterCreateWindow"));
    EXPECT_FALSE(Shown("CharacterSelectWindow"));
    Click("Creation/Create");
    EXPECT_EQ(TextOf("Creation/Error"), "Type a name for the character.");
    Type("Creation/Name", "   ");
    Click("Creation/Create");
    EXPECT_EQ(TextOf("Creation/Error"), "Type a name for the character.");
    EXPECT_TRUE(creates.mRecords.empty());
    Win("Creation/Name")->setText("");
    Type("Creation/Name", " Nova ");
    Click("Creation/Create");
    Deliver();
    EXPECT_EQ(creates.mRecords, std::vector<std::string>{"Nova"});
    const Event_UI_CharacterCreateFailed failed{"That name is taken."};
    ARVEventManager::GetInstance().EmitImmediate(&failed);
    EXPECT_EQ(TextOf("Creation/Error"), "That name is taken.");
    // Regression: an error stayed after what it was about had changed.
    Type("Creation/Name", "x");
    EXPECT_EQ(TextOf("Creation/Error"), "") << "the name was changed";
    Click("Creation/Cancel");
    EXPECT_TRUE(Shown("CharacterSelectWindow"));

    // Signing off leaves the account and shows the sign-in screen.
    EventRecorder<Event_NetOut_Disconnect, int> disconnects{[](const auto&) { return 1; }};
    Click("Characters/Back");
    Deliver();
    EXPECT_EQ(disconnects.mRecords.size(), 1u);
    EXPECT_TRUE(Shown("LoginWindow"));
    EXPECT_FALSE(Shown("CharacterSelectWindow"));
}

TEST_F(SampleInterfaceTest, TheOptionsAndKeyBindingsWindowsChangeAndAcceptOneOfEach)
{
    Click("Login/Options");
    ASSERT_TRUE(Shown("OptionsWindow"));
    EXPECT_EQ(Lines("Options/List"), std::vector<std::string>{"Video / Bloom: off"}) << "no Internal group";
    SelectLine("Options/List", "Bloom");
    EXPECT_EQ(TextOf("Options/Value"), "off");
    Click("Options/Toggle");
    EXPECT_EQ(Lines("Options/List"), std::vector<std::string>{"Video / Bloom: on  *"});
    Click("Options/Accept");
    EXPECT_EQ(Lua("getOptionInfo('video', 'bloom').value"), "[-1]true <boolean>\n");
    EXPECT_TRUE(fs::exists(GRoot / "user" / "SavedSystemOptions.xml"));

    // A typed value that is no on/off is refused with a message.
    Type("Options/Value", "x");
    Click("Options/Set");
    EXPECT_EQ(TextOf("Options/Status"), "Type on or off.");

    Click("Options/KeyBindings");
    ASSERT_TRUE(Shown("KeyBindingsWindow"));
    // Regression: the window never said the bindings are kept per character.
    EXPECT_EQ(TextOf("KeyBindingsWindow"), "Key bindings for every character without its own") << "no character yet";
    SelectLine("KeyBindings/List", "Options");
    Click("KeyBindings/Change");
    EXPECT_TRUE(BindableActionManager::GetInstance().isSuspended()) << "the next key is the new bind only";
    Event_Input_KeyPress press;
    press.mKeyCode = 'P';
    press.mModifiers = 4; // shift
    ARVEventManager::GetInstance().EmitImmediate(&press);
    EXPECT_FALSE(BindableActionManager::GetInstance().isSuspended());
    Click("KeyBindings/Accept");
    EXPECT_EQ(Lua("getBindingKey('ToggleOptions', 1).key .. ' ' .. tostring(getBindingKey('ToggleOptions', 1).shift)"),
              "[-1]\"80 true\" <string>\n");
    EXPECT_TRUE(fs::exists(GRoot / "user" / "SavedSystemBindings.xml"));

    Click("KeyBindings/Close");
    EXPECT_FALSE(Shown("KeyBindingsWindow"));

    // Closing drops what was not accepted.
    SelectLine("Options/List", "Bloom");
    Click("Options/Toggle");
    Click("Options/Close");
    EXPECT_FALSE(Shown("OptionsWindow"));
    EXPECT_EQ(Lua("getPendingOptionsCount()"), "[-1]0 <number>\n");
    EXPECT_EQ(Lua("getOptionInfo('video', 'bloom').value"), "[-1]true <boolean>\n");
}

// The delete question was not modal (Play worked behind it), Escape left it open, and an unanswered delete waited for ever.
TEST_F(SampleInterfaceTest, TheDeleteQuestionIsModalClosesOnEscapeAndAnUnansweredDeleteGivesUp)
{
    EventRecorder<Event_NetOut_PlayCharacter, std::int32_t> plays{PlayerIdOf};
    EventRecorder<Event_NetOut_DeleteCharacter, std::int32_t> deletes{PlayerIdOf};
    bindAccountWithCharacters();
    SelectLine("Characters/List", "Bob");
    Click("Characters/Delete");
    ASSERT_TRUE(Shown("CharacterDeleteWindow"));
    ClickAt(*Win("Characters/Play"));
    Deliver();
    EXPECT_TRUE(plays.mRecords.empty()) << "nothing behind the question answers";

    ARVInputRouting::GetInstance().onKeyDown(27);
    ARVInputRouting::GetInstance().onKeyUp(27);
    EXPECT_FALSE(Shown("CharacterDeleteWindow"));
    Pulse();
    Click("Characters/Delete");
    ASSERT_TRUE(Shown("CharacterDeleteWindow")) << "no longer modal once closed";
    Click("CharacterDelete/Confirm");
    Deliver();
    EXPECT_EQ(deletes.mRecords, std::vector<std::int32_t>{12});
    EXPECT_EQ(TextOf("Characters/Status"), "Deleting...");
    CEGUI::System::getSingleton().injectTimePulse(11.0f);
    Context().injectTimePulse(11.0f);
    EXPECT_EQ(TextOf("Characters/Status"), "The server did not answer: the character was not deleted. Try again later.");

    // An answer in time ends the wait, and the next bound says nothing.
    Click("Characters/Delete");
    Click("CharacterDelete/Confirm");
    sendCharacters({{11, "Ann", 1, 12, 1}});
    EXPECT_EQ(Lines("Characters/List"), std::vector<std::string>{"Ann  (level 12, Soldier, Praxis)"});
    CEGUI::System::getSingleton().injectTimePulse(11.0f);
    Context().injectTimePulse(11.0f);
    EXPECT_EQ(TextOf("Characters/Status"), "");

    // A character made is the one selected when the list comes back.
    Click("Characters/Create");
    Type("Creation/Name", "Nova");
    Click("Creation/Create");
    sendCharacters({{11, "Ann", 1, 12, 1}, {13, "Nova", 1, 1, 1}});
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("Characters/List"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->getFirstSelectedItem(), nullptr);
    EXPECT_EQ(std::string(list->getFirstSelectedItem()->getText().c_str()), "Nova  (level 1, Soldier, Praxis)");
}

// The title-bar close buttons of Options and Key bindings did nothing.
TEST_F(SampleInterfaceTest, TheTitleBarCloseButtonsCloseTheirWindows)
{
    for (const char* name : {"OptionsWindow", "KeyBindingsWindow"})
    {
        SCOPED_TRACE(name);
        auto* window = dynamic_cast<CEGUI::FrameWindow*>(Win(name));
        ASSERT_NE(window, nullptr);
        window->show();
        window->activate();
        Pulse();
        ASSERT_TRUE(window->isCloseButtonEnabled());
        ClickAt(*window->getCloseButton());
        EXPECT_FALSE(window->isVisible());
    }
}

// Tab put a tab into the box (a password ended up readable in the Server box), Enter in Server or Account did
// nothing, Ctrl+A did nothing, there was no way out but the window's close, "Signing in..." was in the error red and
// the remembered server outlived the run it belonged to.
TEST_F(SampleInterfaceTest, TheSignInBoxesTakeTabEnterAndCtrlAAndTheScreenQuits)
{
    ARVInputRouting& routing = ARVInputRouting::GetInstance();
    constexpr std::uint32_t Tab = 9, Enter = 13, LeftShift = 160, LeftControl = 162;
    Pulse();
    for (const char* box : {"Login/Server", "Login/Account", "Login/Password"})
        Win(box)->setText("");

    Type("Login/Server", "https://127.0.0.1:1");
    PressKey(Tab, U"\t");
    EXPECT_EQ(FocusedBox(), "Login/Account");
    EXPECT_EQ(TextOf("Login/Server"), "https://127.0.0.1:1") << "no tab typed into the box";
    PressKey(Tab, U"\t");
    EXPECT_EQ(FocusedBox(), "Login/Password");
    PressKey(Tab, U"\t");
    EXPECT_EQ(FocusedBox(), "Login/Server") << "round to the first box";
    routing.onKeyDown(LeftShift);
    PressKey(Tab, U"\t");
    routing.onKeyUp(LeftShift);
    EXPECT_EQ(FocusedBox(), "Login/Password") << "Shift+Tab goes back";

    // Enter in the Server box signs in, and so says what is missing.
    Click("Login/Server");
    PressKey(Enter);
    EXPECT_EQ(TextOf("Login/Error"), "Type your account name.");
    EXPECT_EQ(Win("Login/Error")->getProperty("TextColours"), "tl:FFFF6060 tr:FFFF6060 bl:FFFF6060 br:FFFF6060");

    // Ctrl+A selects the box's whole text.
    Type("Login/Account", "tester");
    routing.onKeyDown(LeftControl);
    PressKey('A');
    routing.onKeyUp(LeftControl);
    auto* account = dynamic_cast<CEGUI::Editbox*>(Win("Login/Account"));
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->getSelectionStartIndex(), 0u);
    EXPECT_EQ(account->getSelectionEndIndex(), 6u);
    EXPECT_EQ(TextOf("Login/Account"), "tester");

    // Enter in the Account box signs in; the wait is no error.
    Type("Login/Password", "secret");
    Click("Login/Account");
    PressKey(Enter);
    EXPECT_EQ(TextOf("Login/Error"), "Signing in...");
    EXPECT_EQ(Win("Login/Error")->getProperty("TextColours"), "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF");
    const Event_UI_LoginFailed failed{"Unknown account or wrong password.", 7};
    ARVEventManager::GetInstance().EmitImmediate(&failed);
    EXPECT_EQ(Win("Login/Error")->getProperty("TextColours"), "tl:FFFF6060 tr:FFFF6060 bl:FFFF6060 br:FFFF6060");

    struct ConsoleEngine final : UEngine
    {
        void Tick(float) override {}
    } engine;
    UEngine* const previous = std::exchange(GEngine, &engine);
    GIsRequestingExit = false;
    Click("Login/Quit");
    EXPECT_TRUE(GIsRequestingExit) << "Quit ends the program";
    GIsRequestingExit = false;
    GEngine = previous;
}

// Enter with a box left empty kept the focus where it was, Tab put the caret before the text it came to, and Enter on
// the world list did nothing.
TEST_F(SampleInterfaceTest, TheSignInFocusesWhatIsMissingTabEndsAtTheTextAndEnterEntersTheWorld)
{
    ARVInputRouting& routing = ARVInputRouting::GetInstance();
    const auto caret = [](const char* aName) {
        auto* box = dynamic_cast<CEGUI::Editbox*>(Win(aName));
        return box != nullptr ? box->getCaretIndex() : std::size_t(-1);
    };
    constexpr std::uint32_t Tab = 9, Enter = 13;
    Pulse();
    for (const char* box : {"Login/Server", "Login/Account", "Login/Password"})
        Win(box)->setText("");

    const struct
    {
        const char* server;
        const char* account;
        const char* said;
        const char* focus;
    } missing[] = {
        {"", "tester", "Type the address of the sign-in server.", "Login/Server"},
        {"https://127.0.0.1:1", "", "Type your account name.", "Login/Account"},
        {"https://127.0.0.1:1", "tester", "Type your password.", "Login/Password"},
    };
    for (const auto& row : missing)
    {
        SCOPED_TRACE(row.said);
        Win("Login/Server")->setText(row.server);
        Win("Login/Account")->setText(row.account);
        Click("Login/Account");
        PressKey(Enter);
        EXPECT_EQ(TextOf("Login/Error"), row.said);
        EXPECT_EQ(FocusedBox(), row.focus);
    }

    // Tab from the password round to the server: the caret after its text, and typing adds to it.
    Win("Login/Server")->setText("https://127.0.0.1:1");
    Click("Login/Password");
    PressKey(Tab, U"\t");
    ASSERT_EQ(FocusedBox(), "Login/Server");
    EXPECT_EQ(caret("Login/Server"), std::string("https://127.0.0.1:1").size());
    routing.injectChar(U'0');
    EXPECT_EQ(TextOf("Login/Server"), "https://127.0.0.1:10");
    PressKey(Tab, U"\t");
    EXPECT_EQ(caret("Login/Account"), std::string("tester").size());

    // Enter on the world list enters the chosen world, and asks for one when none is chosen.
    SendWorlds();
    ASSERT_TRUE(Shown("WorldListWindow"));
    PressKey(Enter);
    EXPECT_EQ(TextOf("WorldList/Error"), "Choose a world.");
    SelectLine("WorldList/List", "Beta");
    Win("WorldList/List")->activate();
    PressKey(Enter);
    EXPECT_EQ(DRX::narrow(GameProxyPlayer::GetInstance()->getLogin().getSelectedServerName()), "Beta");
    EXPECT_EQ(TextOf("WorldList/Error"), "Entering Beta...");
}

// Ctrl+A in a multi-line box (a way-mail's body, a note) selects its whole text, every line, and types nothing.
TEST_F(SampleInterfaceTest, CtrlASelectsTheWholeTextOfAMultiLineBox)
{
    ARVInputRouting& routing = ARVInputRouting::GetInstance();
    constexpr std::uint32_t LeftControl = 162;
    Pulse();
    auto* box = static_cast<CEGUI::MultiLineEditbox*>(
        CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/MultiLineEditbox", "NotesBox"));
    box->setArea(CEGUI::URect(CEGUI::UDim(0.3f, 0), CEGUI::UDim(0.3f, 0), CEGUI::UDim(0.6f, 0), CEGUI::UDim(0.6f, 0)));
    Context().getRootWindow()->addChild(box);
    box->setText("first line\nsecond line");
    const std::string text = box->getText().c_str();
    box->activate();
    ASSERT_EQ(routing.focusedTextBox(), box);
    routing.onKeyDown(LeftControl);
    routing.onKeyDown('A', U"a");
    routing.onKeyUp('A');
    routing.onKeyUp(LeftControl);
    Pulse();
    // Every line the player typed (the box keeps a closing line end of its own).
    EXPECT_EQ(box->getSelectionStartIndex(), 0u);
    EXPECT_EQ(box->getText().substr(0, box->getSelectionEndIndex()).c_str(), std::string("first line\nsecond line"));
    EXPECT_EQ(box->getText().c_str(), text) << "no a typed";
    CEGUI::WindowManager::getSingleton().destroyWindow(box);
}

TEST_F(SampleInterfaceTest, TheServerTheProgramWasStartedForComesBeforeTheRememberedOne)
{
    for (const char* configured : {"", "https://127.0.0.1:4242"})
    {
        SCOPED_TRACE(configured);
        GConfig->SetString(L"Engine.Engine", L"LoginServer", DRX::widen(std::string(configured)), GEngineIni);
        ARVUIManager::shutdown();
        ARVUIManager::GetInstance().setTextCommandManager(&ARVTextCommandMgr::GetInstance());
        ARVUIManager::GetInstance().executeString("LastLoginServer = 'https://127.0.0.1:1'");
        Pulse();
        EXPECT_EQ(TextOf("Login/Server"), *configured != 0 ? configured : "https://127.0.0.1:1");
    }
    GConfig->SetString(L"Engine.Engine", L"LoginServer", L"", GEngineIni);
}

// Accept kept a binding conflict (and saved it), and the window had no way back to the default keys.
TEST_F(SampleInterfaceTest, AKeyTakenFromAnotherActionMovesAcceptRefusesAConflictAndDefaultsComeBack)
{
    BindableActionManager& bindings = BindableActionManager::GetInstance();
    ASSERT_TRUE(bindings.loadActions(ARV_CONTENT_DIR "/XML/BindableActions.xml"));
    // What another test accepted stays in the manager.
    bindings.proposeAllDefaults();
    bindings.applyAllChanges();
    const auto key = [](const char* aAction) {
        return Lua(std::string("getBindingKey('") + aAction + "', 1).displayText");
    };
    Click("Login/Options");
    Click("Options/KeyBindings");
    ASSERT_TRUE(Shown("KeyBindingsWindow"));
    const std::vector<std::string> rows = Lines("KeyBindings/List");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Movement / Jump: Space"), rows.end()) << "the key's text, not its name";

    // O belongs to the options; given to Jump, the options lose it.
    SelectLine("KeyBindings/List", "Jump");
    Click("KeyBindings/Change");
    Event_Input_KeyPress press;
    press.mKeyCode = 'O';
    ARVEventManager::GetInstance().EmitImmediate(&press);
    EXPECT_EQ(TextOf("KeyBindings/Status"), "Jump: O, taken from Options (Accept keeps it).");
    Click("KeyBindings/Accept");
    EXPECT_EQ(TextOf("KeyBindings/Status"), "Accepted.");
    EXPECT_EQ(key("Jump"), "[-1]\"O\" <string>\n");
    EXPECT_EQ(key("ToggleOptions"), "[-1]\"None\" <string>\n");

    // Two actions proposed on one key: Accept refuses, and nothing changes.
    Lua("proposeBindingKey('ToggleOptions', 1, 79, false, false, false)");
    Click("KeyBindings/Accept");
    EXPECT_EQ(TextOf("KeyBindings/Status"), "O is bound to both Options and Jump: change one of them.");
    EXPECT_EQ(key("ToggleOptions"), "[-1]\"None\" <string>\n");

    // Defaults: every action's own keys again, with no conflict among them.
    Click("KeyBindings/Defaults");
    EXPECT_EQ(TextOf("KeyBindings/Status"), "Every action has its default keys (Accept keeps them).");
    Click("KeyBindings/Accept");
    EXPECT_EQ(key("Jump"), "[-1]\"Space\" <string>\n");
    EXPECT_EQ(key("ToggleOptions"), "[-1]\"O\" <string>\n");
    Click("KeyBindings/Close");
}
