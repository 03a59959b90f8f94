// The game program against the local server, each in its own process, the
// way the README's run command starts them, with the scripted player at the
// window's keyboard and mouse: the whole sample session through the
// interface, then a second start that finds what the first one changed; a
// character the server cannot load; and a server that dies in the middle of
// the session. Runs under xvfb-run (the game draws into a window).
#include "AudioTestSupport.h"
#include "AutoplayProcess.h"
#include "MinimapPixels.h"
#include "SavedFiles.h"
#include "SessionSound.h"
#include "ScreenshotComparison.h"
#include "platform/engine/UnPNG.h"
#include "tests/tools/localserver/LocalServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <signal.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // content/LocalServer/accounts.xml keeps this password's digest for "tester".
    const char* const TesterPassword = "arv-tester";
    // Small enough for small reference images; every sample window fits.
    const int WindowWidth = 800;
    const int WindowHeight = 600;
    // As the run command's scripted session: its account may test a line of sight.
    const std::vector<std::string> GameMasterArguments{"--game-master", "tester"};

    // Pixels of a shot in the clear line of sight's opaque green; -1 when
    // the shot does not read.
    int SightLinePixels(const fs::path& aShot)
    {
        FImageRGBA8 image;
        std::string why;
        if (!appLoadPNGFile(aShot.string(), image, why))
            return -1;
        int count = 0;
        for (std::size_t i = 0; i + 3 < image.Pixels.size(); i += 4)
            count += image.Pixels[i] <= 80 && image.Pixels[i + 1] >= 200 && image.Pixels[i + 2] <= 80 ? 1 : 0;
        return count;
    }

    class AutoplayInterface : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const char* display = std::getenv("DISPLAY");
            if (display == nullptr || *display == '\0')
                GTEST_SKIP() << "no display: runs under xvfb-run";
            mUserDir = fs::temp_directory_path() /
                       ("arv-autoplay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                        "-" + std::to_string(::getpid()));
            fs::remove_all(mUserDir);
            fs::create_directories(mUserDir);
            std::vector<std::string> arguments;
            if (!worldWith().empty())
            {
                // The sample world with the test's additions to its character screens.
                std::ifstream in(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml");
                std::ostringstream text;
                text << in.rdbuf();
                std::string world = text.str();
                const std::size_t end = world.find("</Characters>");
                ASSERT_NE(end, std::string::npos);
                world.insert(end, worldWith());
                std::ofstream(mUserDir / "world.xml") << world;
                arguments = {"--world", (mUserDir / "world.xml").string()};
            }
            arguments.insert(arguments.end(), GameMasterArguments.begin(), GameMasterArguments.end());
            for (const std::string& argument : serverArguments())
                arguments.push_back(argument);
            mServer.emplace(arguments);
            ASSERT_TRUE(mServer->started());
            writeUserConfig("");
            // What the session plays goes to a wave file.
            std::ofstream(mUserDir / "alsoft.conf") << AudioTest::WaveWriterConfig(mUserDir / "Session.wav");
        }
        // XML added to the sample world's Characters; empty: the sample world.
        virtual std::string worldWith() const { return {}; }
        // More of the local server's switches.
        virtual std::vector<std::string> serverArguments() const { return {}; }
        void TearDown() override
        {
            mClient.reset();
            mServer.reset();
            if (!HasFailure() && !mUserDir.empty())
                fs::remove_all(mUserDir);
        }

        // The user's engine settings: the window's size, the cache of the
        // server's game data in the user folder (its default is under the
        // content folder, here the source tree), the authority the sign-in
        // service's certificate comes from, and aMore.
        void writeUserConfig(const std::string& aMore)
        {
            fs::create_directories(mUserDir / "Config");
            std::ofstream(mUserDir / "Config" / "ARVEngine.ini")
                << "[SystemSettings]\nResX=" << WindowWidth << "\nResY=" << WindowHeight << "\n"
                << "[Core.System]\nCachePath=" << (mUserDir / "Cache").string() << "\n"
                << "[Engine.Engine]\nCACertPath=" << mServer->caCertPath() << "\n" << aMore;
        }

        // aMore: further arguments of the scripted player.
        void startClient(const std::string& aLinger = "0", const std::vector<std::string>& aMore = {})
        {
            std::vector<std::string> arguments{"BASEDIR=" + std::string(ARV_CONTENT_DIR), "USERDIR=" + mUserDir.string(),
                                               "AUTOPLAY_SERVER=" + mServer->webLoginUrl(), "AUTOPLAY_ACCOUNT=tester", "AUTOPLAY_WORLD=Local",
                                               "AUTOPLAY_CHARACTER=Nova", "AUTOPLAY_LINGER=" + aLinger,
                                               "SECONDS=" + std::to_string(mSessionSeconds),
                                               "AUTOPLAY_COLLECTIONS=" + std::string(mStayForCollections ? "2" : "0")};
            arguments.insert(arguments.end(), aMore.begin(), aMore.end());
            mClient.emplace(arguments,
                            std::vector<std::string>{std::string("ARV_AUTOPLAY_PASSWORD=") + TesterPassword,
                                                     "LIBGL_ALWAYS_SOFTWARE=1", "ALSOFT_DRIVERS=wave",
                                                     "ALSOFT_CONF=" + (mUserDir / "alsoft.conf").string()});
            ASSERT_TRUE(mClient->started());
        }

        // Every line of aSteps appears in the client's output, in this order.
        void expectInOrder(const std::vector<std::string>& aSteps) const
        {
            const std::string& output = mClient->output();
            std::size_t at = 0;
            for (const std::string& step : aSteps)
            {
                const std::size_t found = output.find(step, at);
                ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << step << "\"\n" << output;
                at = found + step.size();
            }
        }

        // The rest of the first output line that starts with aPrefix after
        // "Autoplay: "; empty when there is none.
        std::string said(const std::string& aPrefix) const
        {
            const std::string& output = mClient->output();
            const std::size_t found = output.find("Autoplay: " + aPrefix);
            if (found == std::string::npos)
                return {};
            const std::size_t start = found + 10 + aPrefix.size();
            return output.substr(start, output.find('\n', start) - start);
        }

        // The minimap shows the terrain, the player's arrow and the drones'
        // mission marks in the HUD shot, and the marks stand elsewhere after the walk (the
        // player and the sentry drone moved).
        void expectMinimapShowsTheDronesMoving() const
        {
            const MinimapPixels hud = ReadMinimapPixels(mUserDir / "Screenshots" / "HUD.png");
            const MinimapPixels walk = ReadMinimapPixels(mUserDir / "Screenshots" / "Walk.png");
            ASSERT_TRUE(hud.read && walk.read) << hud.mWhy << walk.mWhy;
            EXPECT_GT(hud.mArrowPixels, 5) << "the player's arrow";
            // The map window draws the minimap's terrain pictures around the player.
            EXPECT_GT(hud.mTerrainPixels, 160 * 160 / 2) << "the terrain";
            EXPECT_GT(walk.mTerrainPixels, 160 * 160 / 2);
            EXPECT_GT(hud.mMissionPixels.size(), 20u) << "the drones' marks";
            EXPECT_GT(walk.mMissionPixels.size(), 20u);
            EXPECT_NE(hud.mMissionPixels, walk.mMissionPixels) << "the marks moved";
        }

        void expectScreenshotMatches(const std::string& aName, const ScreenshotArea& aArea = {}) const
        {
            const fs::path shot = mUserDir / "Screenshots" / (aName + ".png");
            ASSERT_TRUE(fs::exists(shot)) << shot;
            const ScreenshotDifference difference =
                CompareScreenshot(shot, fs::path(ARV_TEST_SOURCE_DIR) / "reference" / (aName + ".png"), aArea);
            ASSERT_TRUE(difference.compared) << aName << ": " << difference.why;
            EXPECT_LE(difference.differingShare, ScreenshotDifferingShare)
                << aName << ": " << difference.differingShare * 100 << "% of the pixels differ; this run's image: " << shot;
        }

        // aName's shot compared over the window's area only, as the log line
        // "The <aWindow> window covers (x, y, width, height)" gives it.
        void expectWindowShotMatches(const std::string& aName, const std::string& aWindow) const
        {
            std::smatch covers;
            const std::string area = said("The " + aWindow + " window covers ");
            ASSERT_TRUE(std::regex_match(area, covers, std::regex("\\((\\d+), (\\d+), (\\d+), (\\d+)\\)")))
                << aWindow << ": " << area;
            expectScreenshotMatches(aName, ScreenshotArea{std::stoi(covers[1]), std::stoi(covers[2]), std::stoi(covers[3]),
                                                          std::stoi(covers[4])});
        }

        // The sky above the middle of the view in this run's shot aName
        // is (aSame) or is not the sky of the reference aReference.
        void expectSameSky(const std::string& aName, const std::string& aReference, bool aSame) const
        {
            const ScreenshotArea sky{480, 170, 140, 60};
            int shot[3] = {0, 0, 0};
            int reference[3] = {0, 0, 0};
            std::string why;
            ASSERT_TRUE(MeanColour(mUserDir / "Screenshots" / (aName + ".png"), sky, shot, why)) << why;
            ASSERT_TRUE(MeanColour(fs::path(ARV_TEST_SOURCE_DIR) / "reference" / (aReference + ".png"), sky, reference, why))
                << why;
            int furthest = 0;
            for (int channel = 0; channel < 3; ++channel)
                furthest = std::max(furthest, std::abs(shot[channel] - reference[channel]));
            if (aSame)
                EXPECT_LE(furthest, ScreenshotChannelTolerance) << aName << "'s sky against " << aReference << "'s";
            else
                EXPECT_GT(furthest, ScreenshotChannelTolerance) << aName << "'s sky against " << aReference << "'s";
        }

        // Every saved file reads back whole, and each of aNames was saved
        // (options and bindings are written once changed).
        void expectSavedFilesWhole(const std::vector<std::string>& aNames = {"WindowStates.xml", "SavedSystemOptions.xml",
                                                                             "SavedSystemBindings.xml"}) const
        {
            const auto files = CheckSavedFiles(mUserDir);
            for (const std::string& name : aNames)
            {
                bool found = false;
                for (const auto& [path, why] : files)
                    found = found || fs::path(path).filename() == name;
                EXPECT_TRUE(found) << name << " was not saved";
            }
            for (const auto& [path, why] : files)
                EXPECT_EQ(why, "") << path;
        }

        // The played character's saved action bar: the ability ids per slot
        // (0-based), as "slot:id" joined by spaces; empty when none was saved.
        std::string savedAbilities() const
        {
            for (const auto& entry : fs::recursive_directory_iterator(mUserDir))
            {
                if (entry.path().filename() != "Actions.xml")
                    continue;
                std::ifstream in(entry.path());
                std::ostringstream text;
                text << in.rdbuf();
                const std::string xml = text.str();
                static const std::regex action("<actions>(?:(?!</actions>)[\\s\\S])*</actions>");
                std::map<int, std::string> slots;
                for (auto it = std::sregex_iterator(xml.begin(), xml.end(), action); it != std::sregex_iterator(); ++it)
                {
                    const std::string one = it->str();
                    std::smatch slot, kind, id;
                    if (std::regex_search(one, slot, std::regex("<actionId>(\\d+)</actionId>")) &&
                        std::regex_search(one, kind, std::regex("<actionType>1</actionType>")) &&
                        std::regex_search(one, id, std::regex("<invokedId>(\\d+)</invokedId>")))
                        slots[std::stoi(slot[1])] = id[1];
                }
                std::string joined;
                for (const auto& [slot, id] : slots)
                    joined += (joined.empty() ? "" : " ") + std::to_string(slot) + ":" + id;
                return joined;
            }
            return {};
        }

        // At the sign-in screen the window is taken away by "xdotool <aCommand>":
        // the game exits by itself, not by a signal, with the session it cut
        // short as its exit code (2: not finished), saying aSays.
        void expectClosedFromOutsideAsTheWindowsCloseDoes(const std::string& aCommand, const std::string& aSays)
        {
            ASSERT_NO_FATAL_FAILURE(startClient());
            ASSERT_TRUE(mClient->waitFor("Autoplay: At the sign-in screen", 120)) << mClient->output();
            const std::string command = "w=$(xdotool search --pid " + std::to_string(mClient->pid()) +
                                        " | head -1) && xdotool " + aCommand + " \"$w\"";
            ASSERT_EQ(std::system(command.c_str()), 0);
            EXPECT_EQ(mClient->waitForExit(120), 2) << mClient->output();
            EXPECT_NE(mClient->output().find(aSays), std::string::npos) << mClient->output();
            EXPECT_EQ(mClient->output().find("terminate called"), std::string::npos) << mClient->output();
            EXPECT_NE(mClient->output().find("Exit: Exit complete"), std::string::npos) << mClient->output();
            EXPECT_FALSE(fs::exists(mUserDir / "CrashDumps")) << "no crash package";
        }

        // The second visit's lines, in order, after a stay in the world of at
        // least two collections and aSeconds: slot 1, the ability book, the
        // minimap's marks and a shot are as on the first entry.
        void expectSessionOutlivesCollectionsAndEntersAgain(double aSeconds) const
        {
            expectInOrder({"Autoplay: The engine collected garbage ", "Autoplay: Logging off",
                           "Autoplay: The character list highlights Nova", "Autoplay: In the world again as Nova",
                           "Autoplay: After entering again slot 1 shows 1 SB",
                           "Autoplay: After entering again the ability book lists Stun Bolt",
                           "Autoplay: After entering again the minimap shows ",
                           "Autoplay: The target frame shows Training Drone again: Health 80 / 100",
                           "Autoplay: After the shot the target frame shows Health 60 / 100",
                           "Autoplay: Back at the character list; signing off",
                           "Autoplay: Session over: logged off and signed off; closing the window (exit code 0)"});
            std::smatch stay;
            const std::string stayed = said("The engine collected garbage ");
            ASSERT_TRUE(std::regex_match(stayed, stay, std::regex("(\\d+) times in the world, in (\\d+) s"))) << stayed;
            EXPECT_GE(std::stoi(stay[1]), 2);
            EXPECT_GE(std::stod(stay[2]), aSeconds);
            EXPECT_GT(std::stoi(said("After entering again the minimap shows ")), 1) << "more marks than the player's";
        }

        fs::path mUserDir;
        // The session's bound (the engine's SECONDS), and whether its first
        // visit stays in the world for two collections (at the default
        // minute's interval, two minutes more).
        int mSessionSeconds = 240;
        bool mStayForCollections = false;
        std::optional<LocalServerProcess> mServer;
        std::optional<AutoplayProcess> mClient;
    };
}

TEST_F(AutoplayInterface, PlaysTheSampleSessionThroughTheInterface)
{
    mStayForCollections = true;
    mSessionSeconds = 480;
    ASSERT_NO_FATAL_FAILURE(startClient());
    EXPECT_EQ(mClient->waitForExit(480), 0) << mClient->output();
    expectInOrder({"Autoplay: At the sign-in screen; signing in with a wrong password",
                   "Autoplay: The sign-in screen says: Unknown account or wrong password.",
                   "Autoplay: Screenshot of the sign-in screen: ", "Autoplay: Signing in as tester",
                   "Autoplay: World: Local", "Autoplay: Choosing the world Local", "Autoplay: Character: Ava Stone",
                   "Autoplay: Clicking Play behind the delete question",
                   "Autoplay: The delete question closed; still at the character list",
                   "Autoplay: The character list no longer has Ava",
                   "Autoplay: No Nova yet: opening character creation", "Autoplay: Creating Nova",
                   "Autoplay: Playing Nova", "Autoplay: The second click of a double click on Play",
                   "Autoplay: In the world", "Autoplay: The target frame shows no target",
                   "Autoplay: The player frame shows Nova",
                   "Autoplay: The target frame shows Training Drone", "Autoplay: Screenshot of the HUD with its target: ",
                   "Autoplay: The target frame is hidden", "Autoplay: The character stands at (500, 500, ",
                   "Autoplay: The character stopped at ", "Autoplay: The character walked to (1100, 500, ",
                   "Autoplay: Screenshot of the world after the walk: ",
                   // The game master's line of sight to the drone, drawn.
                   "Autoplay: The line of sight is drawn clear",
                   "Autoplay: Screenshot of the line of sight to the Training Drone: ",
                   "Autoplay: The target frame shows Training Drone: Health 80 / 100", "Autoplay: Slot 1 shows 1 SB",
                   "Autoplay: The cooldown bar under slot 1 shows", "Autoplay: The player's effects: Focused",
                   "Autoplay: The target frame shows Health 0 / 100",
                   // The drone's loot into the bag, the vest from the bag onto the chest.
                   "Autoplay: The loot window shows Cobalt Sample x3",
                   "Autoplay: The loot window no longer shows the Cobalt Sample",
                   "Autoplay: The inventory shows Main 2: Combat Vest x1",
                   "Autoplay: The inventory shows Main 3: Cobalt Sample x3",
                   "Autoplay: The inventory now shows Chest 1: Combat Vest x1",
                   "Autoplay: Screenshot of the inventory with the vest worn: ",
                   "Autoplay: The target frame shows Trainer Kell",
                   "Autoplay: The trainer offers Power Strike", "Autoplay: The trainer window says: You learned Power Strike.",
                   "Autoplay: The trainer window says: You learned Shock Field.", "Autoplay: Slot 2 shows 2 PS",
                   "Autoplay: The target frame shows Health 465 / 500; the cooldown bar under slot 2 shows",
                   "Autoplay: Slot 3 shows 3 SF", "Autoplay: The ground target's reticule lies at (",
                   "Autoplay: The reticule is gone; the cooldown bar under slot 3 shows",
                   // Sold and bought back: the cash (the mission's 50 quorite in it,
                   // the two trainings' 10 each out) goes up by the price and back.
                   "Autoplay: The target frame shows Drone Overseer",
                   "Autoplay: The vendor window says: Drone Overseer  -  your cash: 280 quorite",
                   "Autoplay: The vendor buys Cobalt Sample x3  (5)",
                   "Autoplay: After the sale the vendor window says: Drone Overseer  -  your cash: 285 quorite",
                   "Autoplay: The vendor sells back Cobalt Sample x3  (5)",
                   "Autoplay: After the buyback the vendor window says: Drone Overseer  -  your cash: 280 quorite",
                   // A way-mail and the reply it gets.
                   "Autoplay: The inbox shows * Trainer Kell: Welcome", "Autoplay: The way-mail window says: Sent.",
                   "Autoplay: The inbox now shows * Trainer Kell: Re: Drone down",
                   "Autoplay: The way-mail window reads: From Trainer Kell to Nova: Re: Drone down",
                   // The console's minigame: Bea called in, the game's window, its end.
                   "Autoplay: The target frame shows Crystal Console",
                   "Autoplay: The minigame start window offers Attune the Crystal Game: easy, level 1",
                   "Autoplay: The minigame start window lists the helper Bea",
                   "Autoplay: The minigame start window says: Bea accepted: the game starts with help.",
                   "Autoplay: The minigame start window is closed",
                   "Autoplay: The minigame window shows Crystal Game: You are playing the Crystal Game. End game or Escape stops it.",
                   "Autoplay: The game's movie says in the chat: The crystal lattice hums.",
                   "Autoplay: Screenshot of the minigame's window: ", "Autoplay: The minigame window is gone",
                   "Autoplay: The view is dragged back ",
                   // The ring keypad, Ringside, and the way back.
                   "Autoplay: The character turned round", "Autoplay: The target frame shows Ring Keypad",
                   "Autoplay: The keypad knows Ringside", "Autoplay: The world shows Maps/Ringside",
                   "Autoplay: The keypad knows Base Arcway", "Autoplay: The world shows Maps/Sample again",
                   "Autoplay: The options stay closed; the chat line still holds 255 characters",
                   "Autoplay: The chat window shows: Nova: Hello from the scripted player",
                   "Autoplay: The chat shows the Chinese and Japanese line",
                   "Autoplay: The option shows: Video / Bloom: on", "Autoplay: The option now shows: Video / Bloom: off",
                   "Autoplay: The key binding shows: Movement / Jump: Space",
                   "Autoplay: The key binding now shows: Movement / Jump: J",
                   "Autoplay: The cleared binding shows: Movement / Step left: Q",
                   "Autoplay: The cleared binding now shows: ", "Autoplay: The chat window moved to ",
                   "Autoplay: Logging off", "Autoplay: Back at the character list",
                   "Autoplay: Screenshot of the sign-in screen after the world: ",
                   "Autoplay: Session over: logged off and signed off; closing the window (exit code 0)",
                   "Exit: Exit complete"});
    EXPECT_EQ(mClient->output().find(TesterPassword), std::string::npos) << "the password in the client's log";
    // The mission: the giver looked for behind the walk's end (the view
    // dragged round and back), his mission taken before the fight, the
    // reward claimed after the loot, and what it brought in the bag. (A
    // giver sent without his tint was never drawn: no look round found him.)
    expectInOrder({"Autoplay: The mission giver is Sergeant Brandt",
                   "Autoplay: The target frame shows Sergeant Brandt after dragging the view ",
                   "Autoplay: The mission giver offers Drone Trouble",
                   "Autoplay: The dialog says: That Training Drone has gone wild",
                   "Autoplay: The dialog's first answer is Accept", "Autoplay: The dialog window covers (",
                   "Autoplay: Screenshot of the mission dialog: ", "Autoplay: The mission journal's button shows",
                   "Autoplay: The character walked back to ", "Autoplay: The target frame shows Training Drone: Health 80 / 100",
                   "Autoplay: The target frame shows Health 0 / 100", "Autoplay: The inventory now shows Chest 1: Combat Vest x1",
                   "Autoplay: Before the reward the inventory says Cash: 250",
                   "Autoplay: The target frame shows Sergeant Brandt after dragging the view ",
                   "Autoplay: The dialog says: The drone is down.", "Autoplay: The dialog's first answer is Claim reward",
                   "Autoplay: The reward chooser says 50 quorite, 100 experience",
                   "Autoplay: The reward chooser offers Combat Vest  (choose 1)", "Autoplay: The reward chooser closed",
                   "Autoplay: The reward is in the bag: Main 2: Combat Vest x1",
                   "Autoplay: After the reward the inventory says Cash: 300", "Autoplay: The character walked back to ",
                   "Autoplay: The target frame shows Trainer Kell"});
    // The reward's experience takes Nova from level 1 to 2, told in the chat
    // and shown on the bar; the dialled ring counts down its time left.
    expectInOrder({"Autoplay: After the reward the inventory says Cash: 300",
                   "Autoplay: The chat says: You gain 100 experience.", "Autoplay: The chat says: You reached level 2.",
                   "Autoplay: The experience bar says Level 2   0 / 200 XP",
                   "Autoplay: The screen says: The ring is open: "});
    // The hit that completed the fight's objective is told before the objective.
    const std::string beforeObjective = said("Before Objective Complete: ");
    EXPECT_NE(beforeObjective.find(" the chat says You hit Training Drone for "), std::string::npos) << beforeObjective;
    // The server answers only within its reach of a being: the character
    // walks up to each being it asks (the fallen drone for its loot, the
    // dummy for Power Strike's blow) and back to where it set out, the view
    // as it stood; the vendor asked from afar is refused in the chat.
    expectInOrder({"Autoplay: Walking up to Sergeant Brandt from (", "Autoplay: The character stands before Sergeant Brandt",
                   "Autoplay: The mission giver offers Drone Trouble", "Autoplay: The character walked back to ",
                   "Autoplay: The target frame shows Health 0 / 100", "Autoplay: Walking up to Training Drone from (",
                   "Autoplay: The loot window shows Cobalt Sample x3", "Autoplay: The character walked back to ",
                   "Autoplay: Walking up to Sergeant Brandt from (", "Autoplay: The reward chooser closed",
                   "Autoplay: The character walked back to ", "Autoplay: Walking up to Trainer Kell from (",
                   "Autoplay: The trainer offers Power Strike", "Autoplay: Walking up to Practice Dummy from (",
                   "Autoplay: The target frame shows Health 465 / 500", "Autoplay: The character walked back to ",
                   "Autoplay: Asking Drone Overseer (/interact)", "Autoplay: The chat window says: You are too far away.",
                   "Autoplay: Walking up to Drone Overseer from (", "Autoplay: The vendor window says: Drone Overseer",
                   "Autoplay: The character walked back to "});
    const std::string& output = mClient->output();
    const std::regex walkedBack("walked back to \\(-?\\d+, -?\\d+, -?\\d+\\), (\\d+) units from where it set out; the "
                                "view is ([0-9.]+) of a turn off its facing then");
    int walksBack = 0;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), walkedBack); it != std::sregex_iterator(); ++it, ++walksBack)
    {
        EXPECT_LE(std::stoi((*it)[1]), 60) << it->str();
        EXPECT_LE(std::stof((*it)[2]), 0.011f) << it->str();
    }
    EXPECT_EQ(walksBack, 5) << output;
    // The dialog window itself: around it the world and the beings move.
    expectWindowShotMatches("Dialog", "dialog");
    for (const char* screen : {"SignIn", "WorldList", "Characters", "CharacterCreation", "HUD", "Walk", "Dialog", "Combat",
                               "Inventory", "Vendor", "Mail", "Minigame", "Chat", "Options", "KeyBindings", "CharactersAfterLogOff",
                               "SignInAfterWorld"})
        EXPECT_TRUE(fs::exists(mUserDir / "Screenshots" / (std::string(screen) + ".png"))) << screen;
    // The session played sound through the wave-file back end: a whole
    // wave file as long as the session, with sound early (the sign-in's
    // music and clicks) and late (the world, the windows' clicks).
    const SessionSound sound = ReadSessionSound(mUserDir / "Session.wav", 50);
    ASSERT_TRUE(sound.read) << sound.mWhy;
    EXPECT_GT(sound.mSampleRate, 0);
    EXPECT_GT(sound.mChannels, 0);
    EXPECT_GE(sound.mSeconds, 10.0);
    const std::vector<bool>& windows = sound.mLoudWindows;
    EXPECT_GE(std::count(windows.begin(), windows.end(), true), 20) << "of " << windows.size() << " windows of 50 ms";
    const auto half = windows.begin() + static_cast<std::ptrdiff_t>(windows.size() / 2);
    EXPECT_NE(std::find(windows.begin(), half, true), half) << "silent in the session's first half";
    EXPECT_NE(std::find(half, windows.end(), true), windows.end()) << "silent in the session's second half";
    expectScreenshotMatches("SignIn");
    expectScreenshotMatches("Characters");
    expectScreenshotMatches("CharacterCreation");
    expectScreenshotMatches("HUD");
    // W held for a second moves the character.
    EXPECT_NE(said("The character walked to "), said("The character stands at ")) << mClient->output();
    expectScreenshotMatches("Walk");
    expectScreenshotMatches("LineOfSight");
    // The line itself: the shot after the walk, taken from the same place, lacks it.
    const int sightLine = SightLinePixels(mUserDir / "Screenshots" / "LineOfSight.png");
    const int walkGreen = SightLinePixels(mUserDir / "Screenshots" / "Walk.png");
    ASSERT_GE(walkGreen, 0);
    EXPECT_GE(sightLine - walkGreen, 60) << "the line of sight is not drawn";
    expectMinimapShowsTheDronesMoving();
    // The inventory window itself: around it the fight's texts and health
    // show the session's timing.
    expectWindowShotMatches("Inventory", "inventory");
    // The minigame window itself, over the world.
    expectWindowShotMatches("Minigame", "minigame");
    // The second map, its loading screen gone: Ringside's sky, not the
    // sample world's. (Where the camera stands in Ringside follows the
    // character's facing before the dial, so the whole view is not compared.)
    EXPECT_TRUE(said("The loading screen still covers Ringside").empty()) << mClient->output();
    expectSameSky("Ringside", "Ringside", true);
    expectSameSky("Ringside", "Walk", false);
    EXPECT_EQ(said("The world shows Maps/Sample again"), "") << "the way back ended under the loading screen";
    // The server's arrival facing for the ring: away from the sample map's
    // ring, 8 m across and 11 m along (atan2(8, 11) is 0.100 of a turn;
    // the map order's own facing is 0). The walk lets go of its keys as the
    // crossing begins; the slack is for a turn the crossing's own frame may
    // still make.
    const std::string facing = said("The character came out of the ring facing ");
    ASSERT_FALSE(facing.empty()) << mClient->output();
    EXPECT_NEAR(std::stof(facing), 0.100f, 0.015f) << facing;
    // The character and the world round it (ScriptedWorldChecks.cpp): the
    // look made is the look played; the fallen drone lies on the ground; C
    // crouches and stands up again; a run at the world's edge stops on its
    // ground; from below the world the character comes back where it stood.
    EXPECT_EQ(said("The character is made as: "), "Archetype: Commando, Gender: Female, Head: 2 of 2, Torso: 2 of 2");
    const std::string wears = said("The character wears ");
    EXPECT_EQ(wears, "HumanFemale: CombatVest HandsA HeadB LegsA TorsoB") << "the parts chosen, and the vest worn";
    const std::string fallen = said("The fallen Training Drone lies with its pelvis ");
    ASSERT_FALSE(fallen.empty()) << mClient->output();
    EXPECT_LT(std::stoi(fallen), 30) << fallen;
    expectInOrder({"Autoplay: The character crouches\n", "Autoplay: The character stands up again\n"});
    std::smatch edge;
    const std::string atEdge = said("At the world's edge the character stopped at ");
    ASSERT_TRUE(std::regex_match(atEdge, edge, std::regex(R"(\((-?\d+), (-?\d+), (-?\d+)\), (-?\d+) units inside it, (\w+))")))
        << atEdge;
    EXPECT_GT(std::stoi(edge[3]), 0) << "on the hills, not below them";
    EXPECT_GE(std::stoi(edge[4]), 0) << "not past the edge";
    EXPECT_LT(std::stoi(edge[4]), 100) << "it ran up to the edge";
    EXPECT_EQ(edge[5], "walking");
    const std::string back = said("From below the world the character came back ");
    ASSERT_FALSE(back.empty()) << mClient->output();
    EXPECT_LE(std::stoi(back), 5) << back;
    // What the HUD and the chat tell (ScriptedPortraits.cpp): the player
    // frame's level from the server, Trainer Kell's portrait drawn (it was
    // black), and the ring's opening in the chat.
    EXPECT_EQ(said("The player frame shows level "), "1");
    {
        std::smatch covers;
        const std::string portrait = said("The target portrait window covers ");
        ASSERT_TRUE(std::regex_match(portrait, covers, std::regex("\\((\\d+), (\\d+), (\\d+), (\\d+)\\)")))
            << mClient->output();
        // The middle of the picture, inside the image window's frame.
        const int width = std::stoi(covers[3]);
        const int height = std::stoi(covers[4]);
        int colour[3] = {0, 0, 0};
        std::string why;
        ASSERT_TRUE(MeanColour(mUserDir / "Screenshots" / "TrainerTarget.png",
                               ScreenshotArea{std::stoi(covers[1]) + width / 4, std::stoi(covers[2]) + height / 4,
                                              width / 2, height / 2},
                               colour, why))
            << why;
        EXPECT_GT(std::max({colour[0], colour[1], colour[2]}), 40) << "Trainer Kell's portrait is black";
    }
    EXPECT_NE(mClient->output().find("Autoplay: The chat says: The ring to Ringside is open: walk through it to travel.\n"),
              std::string::npos)
        << mClient->output();

    // Nothing of the interface covers the minimap.
    for (const char* shot : {"HUD", "Walk", "Combat"})
    {
        const MinimapPixels pixels = ReadMinimapPixels(mUserDir / "Screenshots" / (std::string(shot) + ".png"));
        ASSERT_TRUE(pixels.read) << pixels.mWhy;
        EXPECT_LE(pixels.mCoveredPixels, 10) << shot;
    }
    for (const char* screen : {"CharacterCreationWhole", "DroneFallen"})
        EXPECT_TRUE(fs::exists(mUserDir / "Screenshots" / (std::string(screen) + ".png"))) << screen;

    // The engine's effects. The abilities' impact scripts play private
    // copies of the package's scripts, taken again from the idle pool and
    // cleaned from it; Shock Field's field shows its particles; the dial
    // opens the base ring: its portal grown, the crates beside it knocked
    // to the ground, the ring's sound and the crates' knocks played into the
    // session's wave file; a screenshot of each.
    {
        EXPECT_NE(output.find("Kismet: Script Scripts.Abilities.StunBoltImpact: private copy made"), std::string::npos);
        EXPECT_NE(output.find("Kismet: Script Scripts.Abilities.StunBoltImpact: idle copy taken again"), std::string::npos);
        EXPECT_NE(output.find("Kismet: Script Scripts.Abilities.ShockField: private copy made"), std::string::npos);
        EXPECT_NE(output.find(": idle copy cleaned ("), std::string::npos) << "the pool cleaned in the session";
        const std::string field = said("The shock field shows ");
        ASSERT_FALSE(field.empty()) << output;
        EXPECT_GE(std::stoi(field), 20) << field;
        EXPECT_NE(output.find("Autoplay: The ring's portal is open"), std::string::npos);
        std::smatch crates;
        const std::string down = said("The crates beside the ring: ");
        ASSERT_TRUE(std::regex_match(down, crates, std::regex("(\\d+) of 4 on the ground"))) << output;
        EXPECT_GE(std::stoi(crates[1]), 3) << "the stack knocked over: " << down;
        const std::string sounds = said("The open ring's sounds: ");
        EXPECT_NE(sounds.find("Game/Ring/Open"), std::string::npos) << sounds;
        EXPECT_NE(sounds.find("Game/Props/Knock"), std::string::npos) << sounds;
        for (const char* screen : {"ShockField", "RingOpen"})
        {
            const fs::path shot = mUserDir / "Screenshots" / (std::string(screen) + ".png");
            EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 1000u) << screen;
        }
    }
    // The same fonts as before the world.
    expectScreenshotMatches("SignInAfterWorld");
    expectSavedFilesWhole();
    const std::string chatMovedTo = said("The chat window moved to ");
    const std::string optionNow = said("The option now shows: ");
    const std::string bindingNow = said("The key binding now shows: ");
    const std::string clearedNow = said("The cleared binding now shows: ");
    ASSERT_FALSE(chatMovedTo.empty());
    EXPECT_NE(said("The cleared binding shows: "), clearedNow) << "the key was cleared";
    // Where the drone stands on the screen, as the view projects the
    // interface's place of the target: inside the window.
    std::smatch pixel;
    const std::string droneAt = said("The Training Drone stands on the screen at ");
    ASSERT_TRUE(std::regex_match(droneAt, pixel, std::regex("\\((-?\\d+), (-?\\d+)\\)"))) << mClient->output();
    EXPECT_TRUE(std::stoi(pixel[1]) >= 0 && std::stoi(pixel[1]) < WindowWidth) << droneAt;
    EXPECT_TRUE(std::stoi(pixel[2]) >= 0 && std::stoi(pixel[2]) < WindowHeight) << droneAt;
    // The trained abilities went onto the bar beside the first one, and the
    // bar was saved with all three.
    const std::string barNow = said("The action bar now shows: ");
    EXPECT_EQ(barNow.rfind("1 SB | 2 PS | 3 SF | 4", 0), 0u) << mClient->output();
    const std::string abilities = savedAbilities();
    EXPECT_EQ(std::count(abilities.begin(), abilities.end(), ':'), 3) << abilities;
    EXPECT_EQ(abilities.rfind("0:", 0), 0u) << abilities;
    EXPECT_NE(abilities.find(" 1:"), std::string::npos) << abilities;
    EXPECT_NE(abilities.find(" 2:104"), std::string::npos) << abilities;
    // The reticule lay on the ground under the pointer, within Shock
    // Field's reach (2000 units) of the character.
    std::smatch reticule;
    const std::string reticuleAt = said("The ground target's reticule lies at ");
    ASSERT_TRUE(std::regex_match(reticuleAt, reticule,
                                 std::regex("\\((-?\\d+), (-?\\d+), (-?\\d+)\\), (\\d+) units from the character")))
        << mClient->output();
    EXPECT_LE(std::stoi(reticule[4]), 2001) << reticuleAt;
    std::smatch drawn;
    const std::string outline = said("The frame drew ");
    ASSERT_TRUE(std::regex_match(outline, drawn, std::regex("(\\d+) of the reticule's (\\d+) outline lines"))) << outline;
    EXPECT_GT(std::stoi(drawn[2]), 0);
    EXPECT_EQ(drawn[1], drawn[2]) << "the world renderer drew the reticule";

    // No sample asset is drawn as a placeholder: every mesh, texture and body
    // the session shows is in content/, the drones' mesh among them.
    {
        std::istringstream lines(mClient->output());
        for (std::string line; std::getline(lines, line);)
            EXPECT_EQ(line.find("a placeholder is drawn"), std::string::npos) << line;
        EXPECT_EQ(mClient->output().find("Appearance of entity"), std::string::npos) << "no appearance failed";
    }
    // A session as long as a player's: in the world past two collections
    // at the default interval (the second once followed what the first had
    // freed), then a log-off and a second entry like the first; and the way
    // home from Ringside made the sample map whole again.
    expectSessionOutlivesCollectionsAndEntersAgain(120.0);
    const std::regex wholeSample("Log: Map Maps/Sample loaded: its level script, 18 of 18 streaming levels");
    const std::string& client = mClient->output();
    EXPECT_EQ(std::distance(std::sregex_iterator(client.begin(), client.end(), wholeSample), std::sregex_iterator()), 3)
        << "the first entry, the way home from Ringside and the second entry";
    EXPECT_EQ(client.find("already holds an object of that name"), std::string::npos) << client;

    // The next start finds what this one changed: the chat window's place,
    // the option and the key binding. (The local server forgets created
    // characters with the session: Nova is made again, with its old name
    // and so its old folder.)
    mStayForCollections = false;
    mSessionSeconds = 240;
    ASSERT_NO_FATAL_FAILURE(startClient());
    EXPECT_EQ(mClient->waitForExit(300), 0) << mClient->output();
    EXPECT_EQ(said("The chat window is at "), chatMovedTo) << mClient->output();
    EXPECT_EQ(said("The option shows: "), optionNow) << mClient->output();
    EXPECT_EQ(said("The key binding shows: "), bindingNow) << mClient->output();
    EXPECT_EQ(said("The cleared binding shows: "), clearedNow) << "a cleared key stays cleared";
    // The bar the second start loaded kept the trained ability in its slot:
    // training it again does not move it, and the same bar is saved.
    EXPECT_EQ(said("The action bar now shows: "), barNow) << mClient->output();
    EXPECT_EQ(savedAbilities(), abilities);
    EXPECT_EQ(mServer->stop(), 0);
}

namespace
{
    class AutoplayFailedLoad : public AutoplayInterface
    {
    protected:
        std::string worldWith() const override { return "<PlayFailsAlways/>"; }
    };
}

// A character the server cannot load: the account leaves, and the start-up
// level's script ("gotoLogin") brings the sign-in screen back.
TEST_F(AutoplayFailedLoad, AFailedCharacterLoadReturnsToTheSignIn)
{
    ASSERT_NO_FATAL_FAILURE(startClient());
    EXPECT_EQ(mClient->waitForExit(240), 3) << mClient->output();
    expectInOrder({"Autoplay: Playing Nova", "the server could not load the character; leaving the account for the sign-in",
                   "Autoplay: Back at the sign-in screen; it says: Signed off. Sign in to play again.",
                   "Autoplay: Session over: back at the sign-in screen (exit code 3)", "Exit: Exit complete"});
    EXPECT_EQ(mClient->output().find("Autoplay: In the world"), std::string::npos);
    EXPECT_EQ(mServer->stop(), 0);
}

// The sample session's walk (W held for a second from the start) crosses
// into the camp region the server handed the client; the server logs the
// client's region message.
TEST_F(AutoplayInterface, WalkingIntoTheCampRegionTellsTheServer)
{
    // A server whose log reaches the test.
    mServer.reset();
    mServer.emplace(GameMasterArguments, 20, true);
    ASSERT_TRUE(mServer->started());
    writeUserConfig("");
    ASSERT_NO_FATAL_FAILURE(startClient());
    ASSERT_TRUE(mClient->waitFor("Autoplay: The character walked to ", 240)) << mClient->output();
    const std::string walked = said("The character walked to ");
    EXPECT_EQ(mClient->waitForExit(300), 0) << mClient->output();
    const std::string& log = mServer->readOutput(2000);
    EXPECT_NE(log.find("drx.localserver.regions - region 101 entered at ("), std::string::npos)
        << "the character walked to " << walked << "\n" << log;
}

// The server answers the camp region with its level script: the Training
// Drone plays its attack on its scripted node and greets in the chat. The
// walk there is heard: its footsteps' sound event plays.
TEST_F(AutoplayInterface, TheCampRegionsScriptPlaysTheDronesAttackAndTheWalkItsFootsteps)
{
    ASSERT_NO_FATAL_FAILURE(startClient());
    ASSERT_TRUE(mClient->waitFor("Autoplay: The character walked to ", 240)) << mClient->output();
    EXPECT_TRUE(mClient->waitFor("Autoplay: The Training Drone's scripted node plays attack", 60)) << mClient->output();
    EXPECT_TRUE(mClient->waitFor("Autoplay: The chat window greets: Welcome to the training ground.", 60))
        << mClient->output();
    EXPECT_EQ(mClient->waitForExit(300), 0) << mClient->output();
    // The walk's footfalls play the footstep event.
    EXPECT_FALSE(said("A footstep plays: ").empty()) << mClient->output();
}

// The guard's stun pistol in its socket with its stance, and the drone's wave
// that the camp's level script plays through the drone's tree controller.
TEST_F(AutoplayInterface, TheGuardHoldsItsPistolAndTheDroneWavesThroughItsController)
{
    ASSERT_NO_FATAL_FAILURE(startClient());
    EXPECT_TRUE(mClient->waitFor("Autoplay: The Sentry Drone holds ", 240)) << mClient->output();
    EXPECT_TRUE(mClient->waitFor("Autoplay: The Training Drone's controller plays wave", 240)) << mClient->output();
    EXPECT_EQ(mClient->waitForExit(300), 0) << mClient->output();
    EXPECT_EQ(said("The Sentry Drone holds "),
              "Characters.Gear.StunPistol in its right hand; weapon stance 2, its body holds it out");
    for (const char* shot : {"Screenshot of the camp with the armed guard: ", "Screenshot of the Training Drone waving: "})
        EXPECT_FALSE(said(shot).empty()) << shot;
}

TEST_F(AutoplayInterface, AServerThatDiesMidSessionLeavesTheSignInWithAMessageAndWholeFiles)
{
    // A silent server counts as gone after 5 s instead of 30.
    writeUserConfig("NetInactivityTimeout=5\n");
    // In the world long enough for the server's end to show before log-off.
    ASSERT_NO_FATAL_FAILURE(startClient("30"));
    ASSERT_TRUE(mClient->waitFor("Autoplay: The chat window moved to ", 240)) << mClient->output();
    ASSERT_EQ(::kill(mServer->pid(), SIGKILL), 0);

    EXPECT_EQ(mClient->waitForExit(240), 3) << mClient->output();
    expectInOrder({"Autoplay: The chat window moved to ", "REASON_INACTIVITY",
                   "Autoplay: Back at the sign-in screen; it says: The connection to the server was lost.",
                   "Autoplay: Screenshot of the sign-in screen after the connection ended: ",
                   "Autoplay: Session over: back at the sign-in screen (exit code 3)", "Exit: Exit complete"});
    EXPECT_FALSE(said("Back at the sign-in screen; it says: ").empty()) << "no message on the sign-in screen";
    expectSavedFilesWhole();
}

// The server killed in the middle of the fight, a shot's cooldown running.
TEST_F(AutoplayInterface, AServerThatDiesMidFightLeavesTheSignInWithAMessageAndWholeFiles)
{
    writeUserConfig("NetInactivityTimeout=5\n");
    ASSERT_NO_FATAL_FAILURE(startClient());
    ASSERT_TRUE(mClient->waitFor("Autoplay: The cooldown bar under slot 1 shows", 240)) << mClient->output();
    ASSERT_EQ(::kill(mServer->pid(), SIGKILL), 0);

    EXPECT_EQ(mClient->waitForExit(240), 3) << mClient->output();
    expectInOrder({"Autoplay: The cooldown bar under slot 1 shows", "REASON_INACTIVITY",
                   "Autoplay: Back at the sign-in screen; it says: The connection to the server was lost.",
                   "Autoplay: Session over: back at the sign-in screen (exit code 3)", "Exit: Exit complete"});
    EXPECT_EQ(mClient->output().find("Autoplay: The trainer offers"), std::string::npos) << "the fight was cut short";
    expectSavedFilesWhole({"WindowStates.xml", "Actions.xml"});
    EXPECT_EQ(savedAbilities().rfind("0:", 0), 0u) << "the bar of the cut fight was saved";
}

// The X window destroyed from outside ended in "terminate called without an active exception" and a crash package.
TEST_F(AutoplayInterface, ALostDisplayClosesTheGameAsTheWindowsCloseDoes)
{
    // The window's X client killed, as a window manager's "kill" or xkill does.
    expectClosedFromOutsideAsTheWindowsCloseDoes("windowkill", "display connection was lost");
}

// The collector followed objects it had freed two minutes into the world; a purge every second found it within the first minute.
TEST_F(AutoplayInterface, TheSessionWithAPurgeEverySecondPlaysToItsEnd)
{
    writeUserConfig("TimeBetweenPurgingPendingKillObjects=1\n");
    mStayForCollections = true;
    ASSERT_NO_FATAL_FAILURE(startClient("0", {"AUTOPLAY_MISSION=0"}));
    EXPECT_EQ(mClient->waitForExit(480), 0) << mClient->output();
    expectSessionOutlivesCollectionsAndEntersAgain(0.0);
    EXPECT_NE(mClient->output().find("Autoplay: The world shows Maps/Sample again"), std::string::npos);
    EXPECT_NE(mClient->output().find("Exit: Exit complete"), std::string::npos);
    EXPECT_FALSE(fs::exists(mUserDir / "CrashDumps")) << "no crash package";
}

namespace
{
    // The sample world with a crowd of 200 more walking beings (the local
    // server's crowd switch) beyond the session's reach.
    class AutoplayCrowd : public AutoplayInterface
    {
    protected:
        std::vector<std::string> serverArguments() const override { return {"--crowd", "200"}; }
    };
}

// A crowd of 200 more beings: the whole session plays to its end, and the
// world draws each being (body, name plate and meters) in at most three
// draws a frame.
TEST_F(AutoplayCrowd, TheWholeSessionPlaysWithTwoHundredMoreBeingsAround)
{
    mSessionSeconds = 540;
    ASSERT_NO_FATAL_FAILURE(startClient("0"));
    EXPECT_EQ(mClient->waitForExit(560), 0) << mClient->output();
    expectInOrder({"Autoplay: The world drew ", "Autoplay: Session over: logged off and signed off; closing the window (exit code 0)",
                   "Exit: Exit complete"});
    std::smatch drawn;
    const std::string counted = said("The world drew ");
    ASSERT_TRUE(std::regex_match(counted, drawn,
                                 std::regex("(\\d+) beings with (\\d+) draws \\((\\d+) sprites, (\\d+) lines\\) at ([0-9.]+) frames a "
                                            "second, the game thread's CPU ([0-9.]+) ms a frame")))
        << counted;
    const int beings = std::stoi(drawn[1]);
    EXPECT_GT(beings, 100) << "the crowd is in view: " << counted;
    EXPECT_LE(std::stod(drawn[2]), 3.0 * beings) << "draws a being: " << counted;
    EXPECT_EQ(mServer->stop(), 0);
}

// The sample world's comings and goings (beings entering and leaving, the
// character re-dressed, Ringside and back, a log-off and a second entry)
// with a purge every frame: the collector's reference check finds nothing.
TEST_F(AutoplayInterface, ComingsAndGoingsWithAPurgeEveryFrameLeaveNoBadReference)
{
    writeUserConfig("TimeBetweenPurgingPendingKillObjects=0.001\n");
    ASSERT_NO_FATAL_FAILURE(startClient("0", {"AUTOPLAY_MISSION=0", "AUTOPLAY_CHECK_REFERENCES=1"}));
    EXPECT_EQ(mClient->waitForExit(480), 0) << mClient->output();
    expectInOrder({"Autoplay: The inventory now shows Chest 1: Combat Vest x1", "Autoplay: The world shows Maps/Ringside",
                   "Autoplay: The world shows Maps/Sample again", "Autoplay: In the world again as Nova",
                   "Autoplay: The reference check ran "});
    EXPECT_EQ(mClient->output().find("Autoplay: The reference check found: "), std::string::npos) << mClient->output();
    std::smatch checks;
    const std::string ran = said("The reference check ran ");
    ASSERT_TRUE(std::regex_match(ran, checks, std::regex("(\\d+) times and found 0 bad references"))) << ran;
    EXPECT_GT(std::stoi(checks[1]), 100) << "a check each frame";
}

// The game window destroyed from outside, its X connection still open (a tool's close), ended in "terminate called without an active exception" and a crash package.
TEST_F(AutoplayInterface, AWindowDestroyedFromOutsideClosesTheGameAsItsCloseDoes)
{
    expectClosedFromOutsideAsTheWindowsCloseDoes("windowclose", "the game window was destroyed from outside");
}
