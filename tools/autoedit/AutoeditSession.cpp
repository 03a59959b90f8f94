/*
 * Works the editor through a list of named steps, polled by a timer on the editor's own event
 * loop. StartSession builds the list for the phase in the settings, so SetSettings has to come
 * first. A step gives its input once and then looks for the effect on later ticks, answering
 * waiting, done or failed; its state between ticks lives in its closure. A step that passes may
 * hold the session until the screen settles and a screenshot is taken. What a later session needs
 * to know goes through a notes file in the user folder, and the result stays a failure until the
 * last step has passed.
 */
#include "tools/autoedit/AutoeditSession.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorContextMenu.h"
#include "editor/EditorRegistry.h"
#include "editor/WxBrowser.h"
#include "editor/WxBuildFeedback.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxLevelViewport.h"
#include "editor/minimap/WxMinimapBrowser.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tools/autoedit/AutoeditStep.h"
#include "tools/autoedit/ChunkDragSteps.h"
#include "tools/autoedit/FontSteps.h"
#include "tools/autoedit/PlaySteps.h"
#include "tools/autoedit/PrebuildSteps.h"
#include "tools/autoedit/ReExportSteps.h"
#include "tools/autoedit/SaveWatch.h"
#include "tools/autoedit/ServiceSaveSteps.h"
#include "tools/autoedit/ScreenSettle.h"
#include "tools/autoedit/TerrainSteps.h"
#include "tools/autoedit/UnsavedQuestionSteps.h"
#include "tools/autoedit/WindowInput.h"
#include "world/ARVSpecActors.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/timer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace Autoedit
{
    namespace fs = std::filesystem;

    namespace
    {
        // Ticks of 100 ms a step may wait (a window, a draw, a save) before
        // the session fails: two minutes covers the slowest step on a
        // loaded machine.
        constexpr int TickMilliseconds = 100;
        // 3000 / 100 = 30 ticks, three seconds for a menu before it is tried again. The step's own
        // waits go on counting towards MaxWaits over all its tries.
        constexpr int MenuRetryTicks = 3000 / TickMilliseconds;
        constexpr int MaxWaits = 1200;
        // Ticks the minimap browser's page is shown before its screenshot:
        // its pictures load and draw on the ticks after it opens.
        constexpr int BrowserShownTicks = 10;
        // Frames the viewport draws before the world counts as shown.
        constexpr std::uint64_t FramesShown = 30;

        // Where the spawn point is placed: the ground inside chunk (0, 0).
        const FVector PlaceAt(2500.0f, 1500.0f, 0.0f);

        // Used in two ways: as the stems of the thumbnail files, and by their number as the count
        // of streamed levels WorldShown waits for. A chunk added to the map has to be added here.
        const char* const ChunkNames[] = {"ChunkedSample-00000000", "ChunkedSample-ffff0000", "ChunkedSample-0000ffff",
                                          "ChunkedSample-ffffffff"};

        // Read both while the steps are built and while they run, so it must not change once the
        // session has started.
        FSettings GSettings;
        // The message boxes' texts since the session began.
        std::vector<std::string> GMessages;
        // The observer that was in place before the session's own, null if there was none; each
        // message is passed on to it.
        FMessageBoxObserver GMessagesBefore = nullptr;
        void RecordMessage(const std::string& aText)
        {
            GMessages.push_back(aText);
            std::printf("arv-autoedit: the editor says: %s\n", aText.c_str());
            // Flushed at once, so the line is out even if the editor is ended from outside before
            // a normal exit.
            std::fflush(stdout);
            if (GMessagesBefore != nullptr)
                GMessagesBefore(aText);
        }
        // Where the session's spawn point stood when it was placed.
        FVector GPlacedAt;
        // Only the screenshots that were written; their number also numbers the next file.
        std::vector<fs::path> GShots;
        // A failure from the start: a window closed halfway, or an editor that never got to its
        // window, must not count as a passed session.
        int GResult = 1;

        fs::path NotesFile()
        {
            return GSettings.User / "Autoedit.txt";
        }

        // The spawn points the world holds (not a spawn set's own), by id.
        std::map<std::uint64_t, FVector> SpawnPoints()
        {
            // Keyed by id, so points that share an id take one entry and the last one met gives
            // the location.
            std::map<std::uint64_t, FVector> points;
            for (ULevel* level : GWorld->GetLevels())
                for (AActor* actor : level->GetActors())
                    if (actor != nullptr && !actor->IsPendingKill() && actor->IsA(AARVSpecSpawnPoint::StaticClass()) &&
                        static_cast<AARVSpecSpawnPoint*>(actor)->OwningSpawnSet == nullptr)
                        points[static_cast<AARVSpecSpawnPoint*>(actor)->getSpecId()] = actor->Location;
            return points;
        }

        std::set<std::uint64_t> SpawnPointIds()
        {
            std::set<std::uint64_t> ids;
            for (const auto& [id, location] : SpawnPoints())
                ids.insert(id);
            return ids;
        }

        // The file's write time; the clock's least for a file not there.
        fs::file_time_type WriteTime(const fs::path& aFile)
        {
            // With an error code the call does not throw for a missing file. The least time then
            // differs from the time of a file written later, so a first export counts as a change
            // too.
            std::error_code error;
            const fs::file_time_type time = fs::last_write_time(aFile, error);
            return error ? fs::file_time_type::min() : time;
        }

        // Runs the steps one at a time, at most one call of a step per tick. It keeps a reference
        // to the frame, so the timer must stop before the frame is gone; StartSession sees to
        // that.
        class FSession : public wxTimer
        {
        public:
            FSession(WxEditorFrame& aFrame, std::vector<FStep> aSteps) : mFrame(aFrame), mSteps(std::move(aSteps)) {}

            void Notify() override
            {
                // A command with a progress dialog runs the event loop from
                // inside itself; the next step waits until it has returned.
                if (mStep >= mSteps.size() || WxBuildFeedback::IsCommandRunning())
                    return;
                // A reference, not a copy: the closure changes its own state, such as whether its
                // menu entry has been chosen, and the next tick has to find it.
                FStep& step = mSteps[mStep];
                std::string why;
                // Once a step has passed, Run is not called again; the ticks go to the settling
                // until it lets the screenshot be taken or fails.
                if (mSettle)
                {
                    // The step has passed; its screenshot waits for the screen.
                    const EStep settled = mSettle->Tick(mFrame, why);
                    if (settled == EStep::Waiting)
                        return;
                    if (settled == EStep::Failed)
                        return Fail(step, why);
                    std::printf("arv-autoedit: %s: the screen settled after %d ticks%s%s\n", step.Name.c_str(),
                                mSettle->Ticks(), mSettle->WaitedFor().empty() ? "" : ", waiting for: ",
                                mSettle->WaitedFor().c_str());
                    std::fflush(stdout);
                    // Cleared before moving on, or the next step would be taken for one that has
                    // already passed.
                    mSettle.reset();
                    Shot(step.Name);
                    return Next();
                }
                // The reason starts empty on each tick, so steps fill it in even while they only
                // wait; it is then at hand if this tick turns out to be the last.
                EStep state = step.Run(mFrame, why);
                // The 1201st waiting tick fails the step, with a reason such as "the map was not
                // saved (waited too long)". Ticks during a running command have returned above and
                // do not count.
                if (state == EStep::Waiting && ++mWaits > MaxWaits)
                {
                    state = EStep::Failed;
                    why = why.empty() ? "waited too long" : why + " (waited too long)";
                }
                if (state == EStep::Waiting)
                    return;
                if (state == EStep::Failed)
                    return Fail(step, why);
                std::printf("arv-autoedit: %s\n", step.Name.c_str());
                std::fflush(stdout);
                // The picture is taken on a later tick, when the screen has had time to draw the
                // step's effect.
                if (step.bShot)
                    mSettle.emplace();
                else
                    Next();
            }

        private:
            void Fail(const FStep& aStep, const std::string& aWhy)
            {
                std::fprintf(stderr, "arv-autoedit: %s: %s\n", aStep.Name.c_str(), aWhy.c_str());
                // Past the last step, so a tick that still arrives while the window closes does
                // nothing. Next is not called, which leaves the result a failure.
                mStep = mSteps.size();
                Stop();
                // The session cannot go on; the window goes without its menu.
                mFrame.Close(true);
            }

            void Next()
            {
                // Each step gets the full number of waits for itself. Passing the last one is the
                // only way the result becomes 0.
                ++mStep;
                mWaits = 0;
                if (mStep == mSteps.size())
                    GResult = 0;
            }

            void Shot(const std::string& aName)
            {
                // In the edit phase a second picture, of the step "saved", would be
                // autoedit_edit_2_saved.png. A picture that could not be written leaves its number
                // to the next one.
                const fs::path file = GSettings.User / "Screenshots" /
                                      ("autoedit_" + GSettings.Phase + "_" + std::to_string(GShots.size() + 1) + "_" +
                                       aName + ".png");
                fs::create_directories(file.parent_path());
                std::string error;
                // A failed screenshot is reported but does not fail the session.
                if (mFrame.SaveScreenshot(file, error))
                    GShots.push_back(file);
                else
                    std::fprintf(stderr, "arv-autoedit: screenshot %s: %s\n", aName.c_str(), error.c_str());
            }

            WxEditorFrame& mFrame;
            std::vector<FStep> mSteps;
            // The step being run; equal to the number of steps once the session has passed or
            // failed.
            std::size_t mStep = 0;
            // Ticks the current step has answered with waiting. Settling ticks are not counted
            // here.
            int mWaits = 0;
            // Set from the tick the step's check passed to its screenshot.
            std::optional<FScreenSettle> mSettle;
        };

        FStep WorldShown()
        {
            return {"world_opened", [](WxEditorFrame& aFrame, std::string& aWhy) {
                        aWhy = "the world was never drawn";
                        FViewport* viewport = FViewport::Get();
                        std::size_t loaded = 0;
                        // Streaming entries may be null or not loaded yet. Drawing alone is not
                        // enough: the viewport could reach its 30 frames with chunks still
                        // missing.
                        for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
                            loaded += streaming != nullptr && streaming->LoadedLevel != nullptr ? 1 : 0;
                        const bool shown = aFrame.GetLevelViewport()->IsAttached() && viewport != nullptr &&
                                           viewport->GetFramesDrawn() >= FramesShown && loaded == std::size(ChunkNames);
                        return shown ? EStep::Done : EStep::Waiting;
                    }};
        }

        // Right-click on the ground of chunk (0, 0), then the context menu's
        // Add Spawn Point; done once a new spawn point stands in the world.
        FStep PlaceSpawnPoint()
        {
            // Shared between the two closures: the first fills the set when it clicks, the second
            // compares with it. A set captured by value would give each its own copy and every old
            // point would look new.
            auto before = std::make_shared<std::set<std::uint64_t>>();
            // The menu's placement entries have consecutive ids, one per factory, so the entry's
            // id is the first one plus the index of the spawn point's factory.
            const int entry = IDM_PLACE_ACTOR_FIRST + static_cast<int>(PlacementFactoryIndexOf(AARVSpecSpawnPoint::StaticClass()));
            return ContextMenuEntry(
                "spawn_point_placed", entry,
                [before](WxEditorFrame& aFrame, wxPoint& aPixel, std::string& aWhy) {
                    *before = SpawnPointIds();
                    if (ViewportPixel(*aFrame.GetLevelViewport(), PlaceAt, aPixel))
                        return true;
                    aWhy = "the camera does not show chunk (0, 0)";
                    return false;
                },
                [before](WxEditorFrame&, std::string& aWhy) {
                    aWhy = "no spawn point was placed";
                    for (const auto& [id, location] : SpawnPoints())
                        if (before->count(id) == 0)
                        {
                            // The actor's own location is kept, not PlaceAt, since this is what
                            // the saved point is compared with.
                            GPlacedAt = location;
                            return EStep::Done;
                        }
                    return EStep::Waiting;
                });
        }

        // The spawn points standing before the session places its own.
        FStep NoteSpawnPoints(std::shared_ptr<std::set<std::uint64_t>> aBefore)
        {
            // The set is filled when the step runs, not when the list is built; the shared pointer
            // carries it to the step that compares after the save. It has to run before the point
            // is placed.
            return {"noted", [aBefore](WxEditorFrame&, std::string&) {
                        *aBefore = SpawnPointIds();
                        return EStep::Done;
                    },
                    false};
        }

        // The spawn point placed since aBefore, saved: it has the service's id
        // and stands where it was placed; noted for the next session.
        FStep SpawnPointCommitted(std::shared_ptr<std::set<std::uint64_t>> aBefore)
        {
            return {"spawn_point_committed", [aBefore](WxEditorFrame&, std::string& aWhy) {
                                 // Exactly one new id may appear, and not 0. With 5 and 9 noted
                                 // before, 5, 9 and 12 pass with 12 as the new point, while 5, 9
                                 // and 0 fail.
                                 std::set<std::uint64_t> added;
                                 for (const std::uint64_t id : SpawnPointIds())
                                     if (aBefore->count(id) == 0)
                                         added.insert(id);
                                 if (added.size() != 1 || *added.begin() == 0)
                                     return Check(false, aWhy, "the placed spawn point has no id of the service");
                                 // Compared as text in whole units, the same form the notes keep,
                                 // so the check in the next session uses the same measure.
                                 if (Where(SpawnPoints()[*added.begin()]) != Where(GPlacedAt))
                                     return Check(false, aWhy, "the saved spawn point stands at " +
                                                                   Where(SpawnPoints()[*added.begin()]) + ", placed at " +
                                                                   Where(GPlacedAt));
                                 // Noted only after both checks, under the keys the check phase
                                 // reads.
                                 WriteNote("spawn-point", std::to_string(*added.begin()));
                                 WriteNote("spawn-point-at", Where(SpawnPoints()[*added.begin()]));
                                 return EStep::Done;
                             },
                             false};
        }

        // A save through File > Save: done once the save has ended (the
        // count of ended saves taken before the entry is chosen).
        FStep Save(const std::string& aName)
        {
            return {aName, [before = std::optional<std::uint64_t>()](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        // An empty count marks the first tick: the entry is chosen only then, and
                        // later ticks do no more than compare. Any save that ends moves the count,
                        // so this step does not tell whether the commit worked.
                        if (!before)
                        {
                            before = SavesEnded();
                            if (!Input().ChooseMenuEntry(aFrame, *aFrame.GetMenuBar(), IDM_SAVE))
                                return Check(false, aWhy, "the menu bar has no Save");
                            return EStep::Waiting;
                        }
                        aWhy = "the map was not saved";
                        return SavesEnded() != *before ? EStep::Done : EStep::Waiting;
                    }};
        }

        // File > Exit; the session has passed once it is chosen.
        FStep Quit()
        {
            // Without a screenshot the session moves on in the same tick, so the result is set
            // before the window has to go.
            return {"quit", [](WxEditorFrame& aFrame, std::string& aWhy) {
                        return Check(Input().ChooseMenuEntry(aFrame, *aFrame.GetMenuBar(), IDM_EXIT), aWhy,
                                     "the menu bar has no Exit");
                    },
                    false};
        }

        // The toolbar's world export; done once the origin chunk's file is
        // written anew. USERDIR/Exporting marks the click (a test ends the
        // editor there to see an export cut off).
        FStep ExportWorld()
        {
            const fs::path exported = fs::path(appBaseDir()) / "Res" / "spaces" / "ChunkedSample" / "00000000o.chunk";
            return {"world_exported",
                    [exported, before = std::optional<fs::file_time_type>()](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                        if (!before)
                        {
                            // Taken before the click, as the export could otherwise write the file
                            // before its old time was known.
                            before = WriteTime(exported);
                            // Also before the click, so the mark is there by the time the export
                            // runs.
                            std::ofstream(GSettings.User / "Exporting") << "\n";
                            if (!Input().ClickTool(*aFrame.GetToolBar(), IDM_SAVE_BIG_WORLD_CHUNKS))
                                return Check(false, aWhy, "the toolbar shows no export tool");
                            return EStep::Waiting;
                        }
                        aWhy = "the export wrote no chunk";
                        return WriteTime(exported) != *before ? EStep::Done : EStep::Waiting;
                    }};
        }

        // View > Minimap Browser: done once its docked page has shown the
        // chunks' pictures for a while (its first draws come on later ticks).
        FStep MinimapBrowserShown()
        {
            // The count returns to 0 whenever the page is missing or hidden, so the page has to
            // stay on screen for 11 ticks in a row.
            return MenuEntry("minimap_browser", IDM_MINIMAP_BROWSER, [shownFor = 0](WxEditorFrame& aFrame) mutable {
                const WxBrowser* page = aFrame.GetBrowserDock().FindBrowser(WxMinimapBrowser::ClassName);
                shownFor = page != nullptr && page->IsShownOnScreen() ? shownFor + 1 : 0;
                return shownFor > BrowserShownTicks;
            });
        }

        // The world opened and exported, then quit.
        std::vector<FStep> ExportSteps()
        {
            std::vector<FStep> steps;
            steps.push_back(WorldShown());
            steps.push_back(ExportWorld());
            steps.push_back(Quit());
            return steps;
        }

        // The order matters in several places: points are noted before one is placed, and the save
        // comes before the check of its id. Unlike the other lists this one has no Quit; it ends
        // with the steps about the unsaved question.
        std::vector<FStep> EditSteps()
        {
            auto spawnPointsBefore = std::make_shared<std::set<std::uint64_t>>();
            std::vector<FStep> steps;
            steps.push_back(WorldShown());
            // Save is local to this file, so step makers elsewhere are given a pointer to it; the
            // chunk drag steps get ExportWorld in the same way.
            for (FStep& step : ServiceSaveSteps(&Save))
                steps.push_back(std::move(step));
            // After the service's steps, so that any points they leave behind count as old ones.
            steps.push_back(NoteSpawnPoints(spawnPointsBefore));
            steps.push_back(PlaceSpawnPoint());
            AppendPlaySteps(steps);
            // Before the terrain steps: their mode takes the viewport's Ctrl + clicks as strokes.
            for (FStep& step : PrebuildEditSteps())
                steps.push_back(std::move(step));
            for (FStep& step : ChunkDragSteps(&Save, &ExportWorld))
                steps.push_back(std::move(step));
            for (FStep& step : TerrainEditSteps())
                steps.push_back(std::move(step));
            steps.push_back(Save("saved"));
            steps.push_back(SpawnPointCommitted(spawnPointsBefore));
            steps.push_back(PrebuildNoted());
            // Waits for two files per chunk, for example ChunkedSample-00000000_th.bmp and
            // ChunkedSample-00000000_Layer0.png. Only their presence is asked for, not when they
            // were written.
            steps.push_back(MenuEntry("thumbnails_built", IDM_BUILD_THUMBNAILS, [](WxEditorFrame&) {
                for (const char* chunk : ChunkNames)
                    if (!fs::exists(World() / (std::string(chunk) + "_th.bmp")) ||
                        !fs::exists(World() / (std::string(chunk) + "_Layer0.png")))
                        return false;
                return true;
            }));
            steps.push_back(MinimapBrowserShown());
            for (FStep& step : ReExportSteps())
                steps.push_back(std::move(step));
            steps.push_back(ExportWorld());
            steps.push_back(Save("saved_again"));
            AppendFontEditSteps(steps);
            for (FStep& step : UnsavedQuestionSteps())
                steps.push_back(std::move(step));
            return steps;
        }

        // The edit session with the content service stopped in the middle of
        // its first save: the save says the commit failed, and once the
        // service is back (USERDIR/ServiceBack) the next save commits the
        // spawn point.
        std::vector<FStep> ResaveSteps()
        {
            // Two files in the user folder keep the session and the test in step: Saving tells the
            // test to stop the service, ServiceBack tells the session to go on.
            auto spawnPointsBefore = std::make_shared<std::set<std::uint64_t>>();
            std::vector<FStep> steps;
            steps.push_back(WorldShown());
            steps.push_back(NoteSpawnPoints(spawnPointsBefore));
            steps.push_back(PlaceSpawnPoint());
            // The test stops the service once this file is there.
            steps.push_back({"saving", [](WxEditorFrame&, std::string&) {
                                 std::ofstream(GSettings.User / "Saving") << "\n";
                                 return EStep::Done;
                             },
                             false});
            // Passes although the commit fails, since it asks only for the save to end; the
            // failure is looked for in the next step.
            steps.push_back(Save("saved_without_service"));
            // The save has ended by now, so its message must already be recorded: a missing one
            // fails at once instead of waiting. Any message since the session began counts.
            steps.push_back({"commit_failure_shown", [](WxEditorFrame&, std::string& aWhy) {
                                 return Check(!GMessages.empty(), aWhy, "the save said nothing of the failed commit");
                             }});
            // The wait for the test has the same limit as other steps, two minutes of ticks.
            steps.push_back({"service_back", [](WxEditorFrame&, std::string& aWhy) {
                                 aWhy = "the service did not come back";
                                 return fs::exists(GSettings.User / "ServiceBack") ? EStep::Done : EStep::Waiting;
                             },
                             false});
            // Nothing is placed again: the point left over from the failed commit has to get its
            // id from this save.
            steps.push_back(Save("saved_with_service"));
            steps.push_back(SpawnPointCommitted(spawnPointsBefore));
            steps.push_back(Quit());
            return steps;
        }

        // Runs in a later start of the editor with the same user folder, and compares the world
        // with the notes an edit or resave session left there.
        std::vector<FStep> CheckSteps()
        {
            std::vector<FStep> steps;
            steps.push_back(WorldShown());
            steps.push_back({"spawn_point_found", [](WxEditorFrame&, std::string& aWhy) {
                                 std::map<std::string, std::string> notes = ReadNotes();
                                 // A note that is missing reads as empty. The reference stays good
                                 // when the lookup of the second note adds an entry, as a map does
                                 // not move its elements.
                                 const std::string& id = notes["spawn-point"];
                                 const std::map<std::uint64_t, FVector> points = SpawnPoints();
                                 // The empty id is caught first because stoull throws on text
                                 // without a number.
                                 const auto found = id.empty() ? points.end() : points.find(std::stoull(id));
                                 if (found == points.end())
                                     return Check(false, aWhy, "the spawn point " + id + " did not come back from the service");
                                 return Check(Where(found->second) == notes["spawn-point-at"], aWhy,
                                              "the spawn point " + id + " came back at " + Where(found->second) +
                                                  ", not at " + notes["spawn-point-at"]);
                             },
                             false});
            steps.push_back(PastedBorderFound());
            steps.push_back(PrebuildFound());
            AppendFontCheckSteps(steps);
            steps.push_back(Quit());
            return steps;
        }
    }

    fs::path World()
    {
        return fs::path(appBaseDir()) / "Maps" / "ChunkedSample";
    }

    // A missing file gives no notes. Each line is split at its first "=", so a value may hold one
    // but a key may not; lines without one are passed over.
    std::map<std::string, std::string> ReadNotes()
    {
        std::map<std::string, std::string> notes;
        std::ifstream in(NotesFile());
        for (std::string line; std::getline(in, line);)
            if (const std::size_t at = line.find('='); at != std::string::npos)
                notes[line.substr(0, at)] = line.substr(at + 1);
        return notes;
    }

    void WriteNote(const std::string& aKey, const std::string& aValue)
    {
        // The old notes are read before the file is opened for writing, which empties it, so the
        // other keys survive. A value must stay on one line to be read back whole.
        std::map<std::string, std::string> notes = ReadNotes();
        notes[aKey] = aValue;
        std::ofstream out(NotesFile());
        for (const auto& [key, value] : notes)
            out << key << "=" << value << "\n";
    }

    // aWorld's point on the level viewport's client area; false when the
    // camera does not show it.
    bool ViewportPixel(WxLevelViewport& aViewport, const FVector& aWorld, wxPoint& aPixel)
    {
        const wxSize size = aViewport.GetClientSize();
        // The view is built for the client size that also scales the result, so the pixel fits the
        // window as it is now.
        const FSceneView view(aViewport.GetClient().GetViewInit(size.x, size.y));
        const FClipPosition clip = view.Project(aWorld);
        // A point level with the camera or behind it has no pixel: the division below would fail
        // or mirror it into view.
        if (clip.W <= 0.0f)
            return false;
        // From -1..1 across the view to 0..width: 0.5 in a window 800 wide gives 0.75 * 800 = 600.
        const float x = (clip.X / clip.W * 0.5f + 0.5f) * static_cast<float>(size.x);
        // Turned over, as clip space counts upwards and pixels downwards: 0.5 in a window 600 high
        // gives 0.25 * 600 = 150.
        const float y = (0.5f - clip.Y / clip.W * 0.5f) * static_cast<float>(size.y);
        aPixel = wxPoint(static_cast<int>(x), static_cast<int>(y));
        // The far edges are outside: a point at exactly 1 across gives x = width. aPixel has been
        // written even when the answer is false.
        return aPixel.x >= 0 && aPixel.y >= 0 && aPixel.x < size.x && aPixel.y < size.y;
    }

    // The entry is chosen on the first tick and aDone is asked from the second tick on, so an
    // effect that is there at once is still seen one tick later. The entry is never chosen twice.
    FStep MenuEntry(const std::string& aName, int aId, std::function<bool(WxEditorFrame&)> aDone)
    {
        return {aName, [aId, aDone, chosen = false](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                    if (!chosen)
                    {
                        if (!Input().ChooseMenuEntry(aFrame, *aFrame.GetMenuBar(), aId))
                            return Check(false, aWhy, "the menu bar has no such entry");
                        chosen = true;
                        return EStep::Waiting;
                    }
                    aWhy = "the entry's effect never came";
                    return aDone(aFrame) ? EStep::Done : EStep::Waiting;
                }};
    }

    // Goes through three phases: 0 right-clicks at the pixel aWhere gives, 1 waits for the menu
    // and sends the keys to the entry, 2 waits for aDone. Phases 1 and 2 fall back to 0 when the
    // menu has to be opened again, so aWhere may be called more than once.
    FStep ContextMenuEntry(const std::string& aName, int aId,
                           std::function<bool(WxEditorFrame&, wxPoint&, std::string&)> aWhere,
                           std::function<EStep(WxEditorFrame&, std::string&)> aDone, bool aShot)
    {
        return {aName,
                [aId, aWhere, aDone, phase = 0, ticks = 0](WxEditorFrame& aFrame, std::string& aWhy) mutable {
                    WxLevelViewport& viewport = *aFrame.GetLevelViewport();
                    if (phase == 0)
                    {
                        wxPoint pixel;
                        // No pixel to click fails the step at once, with the reason aWhere gave.
                        if (!aWhere(aFrame, pixel, aWhy))
                            return EStep::Failed;
                        Input().Click(FWindowInput::ScreenOf(viewport, pixel), wxMOUSE_BTN_RIGHT);
                        phase = 1;
                        ticks = 0;
                        return EStep::Waiting;
                    }
                    if (phase == 1)
                    {
                        if (!FWindowInput::MenuShown())
                        {
                            aWhy = "the context menu did not open";
                            // Stays in this phase for 30 ticks without a menu, then clicks again.
                            phase = MenuRetried(ticks) ? 0 : 1;
                            return EStep::Waiting;
                        }
                        // The menu is open (its loop runs this timer): the
                        // keys to the entry, over what the menu shows enabled.
                        UUnrealEdEngine& editor = aFrame.GetEditor();
                        // The open menu is not read: its entries are built again from the current
                        // selection. They have to match what is shown, because the keys are worked
                        // out from this list.
                        const std::vector<FMenuEntry> entries = BuildContextMenu(GatherSelectionFacts(editor));
                        std::vector<bool> enabled;
                        // One flag per entry at the same index, which PopupKeysTo relies on to
                        // pair them.
                        for (const FMenuEntry& entry : entries)
                            enabled.push_back(GEditorRegistry().Commands.GetState(entry.Id, editor).Enabled);
                        const std::vector<int> keys = PopupKeysTo(entries, aId, enabled);
                        if (keys.empty())
                            return Check(false, aWhy, "the context menu has no entry " + std::to_string(aId));
                        Input().Keys(keys);
                        phase = 2;
                        // The wait for the effect gets its own 30 ticks, whatever the menu took to
                        // open.
                        ticks = 0;
                        return EStep::Waiting;
                    }
                    // A menu closed without the entry's effect (the keys
                    // lost under load) is opened again.
                    const EStep state = aDone(aFrame, aWhy);
                    // The last condition is the one that counts, so a tick adds to the retry only
                    // while the step waits and the menu is closed. A menu still open holds the
                    // count where it is.
                    if (state == EStep::Waiting && !FWindowInput::MenuShown() && MenuRetried(ticks))
                        phase = 0;
                    return state;
                },
                aShot};
    }

    // Counts one tick: the first 29 calls answer false, the 30th answers true and sets the count
    // back to 0 for the next try.
    bool MenuRetried(int& aTicks)
    {
        if (++aTicks < MenuRetryTicks)
            return false;
        aTicks = 0;
        return true;
    }

    // Fractions are cut off towards zero, so (2500.7, 1500, -0.4) becomes "2500,1500,0". The text
    // is both what is compared and what the notes hold.
    std::string Where(const FVector& aLocation)
    {
        return std::to_string(static_cast<int>(aLocation.X)) + "," + std::to_string(static_cast<int>(aLocation.Y)) +
               "," + std::to_string(static_cast<int>(aLocation.Z));
    }

    FWindowInput& Input()
    {
        // Built on the first call and shared by every step, so all input goes through one object.
        static FWindowInput input;
        return input;
    }

    // Answers done or failed, never waiting, so it suits conditions that must hold at this very
    // tick. The reason is left as it was when the condition holds.
    EStep Check(bool aCondition, std::string& aWhy, const std::string& aWhat)
    {
        if (!aCondition)
            aWhy = aWhat;
        return aCondition ? EStep::Done : EStep::Failed;
    }

    bool ReadSettings(const FString& aCommandLine, FSettings& aSettings, std::string& aError)
    {
        // Stays "edit" when the command line names no phase.
        FString phase = L"edit";
        Parse(aCommandLine, L"AUTOEDIT_PHASE=", phase);
        aSettings.Phase = appToUTF8(phase);
        // StartSession takes any phase it does not know for check, so unknown names have to be
        // turned away here.
        if (aSettings.Phase != "edit" && aSettings.Phase != "resave" && aSettings.Phase != "export" &&
            aSettings.Phase != "check")
        {
            aError = "AUTOEDIT_PHASE is edit, resave, export or check, not \"" + aSettings.Phase + "\"";
            return false;
        }
        FString user;
        // There is no default for the folder, since the screenshots, the notes and the marks for
        // the test all go there.
        if (!Parse(aCommandLine, L"USERDIR=", user) || user.empty())
        {
            aError = "USERDIR= names the folder of the session's screenshots and notes";
            return false;
        }
        aSettings.User = appToUTF8(user);
        return true;
    }

    void SetSettings(const FSettings& aSettings)
    {
        GSettings = aSettings;
    }

    void StartSession(WxEditorFrame& aFrame)
    {
        // Kept before it is replaced, so that RecordMessage can pass the messages on.
        GMessagesBefore = GMessageBoxObserver;
        GMessageBoxObserver = &RecordMessage;
        auto* session = new FSession(aFrame, GSettings.Phase == "edit"     ? EditSteps()
                                             : GSettings.Phase == "resave" ? ResaveSteps()
                                             : GSettings.Phase == "export" ? ExportSteps()
                                                                           : CheckSteps());
        // The destroy events of child windows travel up to the frame as well, and only the frame's
        // own may stop the session. After that no tick can reach a frame that is gone. Skip leaves
        // the event to the other handlers.
        aFrame.Bind(wxEVT_DESTROY, [session, &aFrame](wxWindowDestroyEvent& aEvent) {
            if (aEvent.GetEventObject() == &aFrame)
                session->Stop();
            aEvent.Skip();
        });
        session->Start(TickMilliseconds);
    }

    // Has its final value only once the editor has ended; until the last step passes it reads 1.
    int SessionResult()
    {
        return GResult;
    }

    const std::vector<fs::path>& SessionScreenshots()
    {
        return GShots;
    }
}
