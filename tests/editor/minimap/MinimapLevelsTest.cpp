// The minimap's level collection in the editor, its batch, and the
// browser's and the layer dialog's models, on chunked worlds written into a
// scratch content folder.
#include "editor/minimap/MinimapBatch.h"
#include "editor/minimap/MinimapBrowser.h"
#include "editor/minimap/MinimapEditor.h"
#include "editor/minimap/MinimapLayerEditor.h"
#include "editor/minimap/WxMinimapBatchDialog.h"

#include "editor/EditorClasses.h"
#include "editor/LevelThumbnails.h"
#include "editor/chunks/ChunkSave.h"
#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorldInfo.h"
#include "tests/editor/chunks/ChunkTestSupport.h"
#include "world/MinimapInfo.h"

#include <gtest/gtest.h>

#include <map>

using namespace ChunkTest;

namespace
{
    class MinimapLevelsTest : public ChunkFixture
    {
    protected:
        void SetUp() override
        {
            // Registered ahead of the base SetUp, which makes the editor, so that
            // FindMinimapBrowser can find the browser in it later.
            RegisterMinimapEditor(mRegistry);
            ChunkFixture::SetUp();
        }
        void Load(const std::string& aWorld)
        {
            std::string error;
            // A world's persistent map has the name of its folder, so "W" loads Maps/W/W. A failed
            // ASSERT leaves just this helper; the calling test goes on with its next line.
            ASSERT_TRUE(mEditor->LoadMap(appFromUTF8("Maps/" + aWorld + "/" + aWorld), error)) << error;
            // Delivers the events that loading has queued, so the browser's level collection is up
            // to date when Load returns.
            ARVEventManager::GetInstance().BroadCastEvents();
        }
        MinimapBrowser& Browser()
        {
            // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a
            // value.
            MinimapBrowser* browser = FindMinimapBrowser(*mEditor);
            EXPECT_NE(browser, nullptr);
            return *browser;
        }
        const MinimapLevel& Level(std::int16_t aX, std::int16_t aY)
        {
            const std::int32_t index = Browser().levels().find(appFromUTF8("Maps/W/" + ChunkName("W", {aX, aY})));
            EXPECT_GE(index, 0) << aX << "," << aY;
            // A level that isn't found has a negative index; it is reported above and the first
            // record stands in for it, which needs a collection that isn't empty. The reference
            // points into the collection and does not outlast a reload, so the tests call Level
            // again after Load.
            return Browser().levels()[static_cast<std::size_t>(std::max(index, 0))];
        }
        // A chunk map whose world info lists aLayers.
        void WriteChunkWithLayers(FChunkRef aChunk, const std::string& aLayers)
        {
            // Each line in aLayers must end with its own newline, because "End Actor" is appended
            // directly behind it.
            WriteChunk("W", aChunk, "Begin Actor Class=Engine.WorldInfo Name=WorldInfo\n" + aLayers + "End Actor\n");
        }
    };

    // Renders by handing back a 2 x 2 picture at once, as the dialog's
    // capture does after its frames.
    class FImmediateView final : public MinimapBatchView
    {
    public:
        // Notes the request first and then answers it from inside the call. The batch goes on to
        // its next render within captured, so a single step() runs the batch to its end, and the
        // lists still fill in the order of the requests.
        void render(const MinimapLevel& aLevel, std::int32_t aLayer, const FMinimapCamera& aCamera,
                    std::int32_t aProgress, std::int32_t aRange) override
        {
            Renders.push_back(appToUTF8(aLevel.packageName()) + ":" + std::to_string(aLayer));
            Progress.push_back(aProgress);
            Range = aRange;
            Cameras.push_back(aCamera);
            // The picture is 2 x 2 pixels of 4 bytes, 16 bytes in all, each 99; a test later looks
            // for this value in the reloaded texture.
            if (Batch != nullptr && Capture)
                Batch->captured(2, 2, std::vector<std::uint8_t>(16, 99));
        }
        void finish() override { ++Finished; }

        // Set after construction, since the batch takes the view in its own constructor. It has to
        // be set before the first step, or the render gets no answer.
        MinimapBatch* Batch = nullptr;
        bool Capture = true;
        std::vector<std::string> Renders;
        std::vector<std::int32_t> Progress;
        std::vector<FMinimapCamera> Cameras;
        std::int32_t Range = 0;
        int Finished = 0;
    };

    // Counts the notices sent while it exists. A test creates it just before the action it
    // watches, so that events from loading the world are not counted.
    struct FNoticeLog
    {
        int Complete = 0;
        int Refresh = 0;
        int Closed = 0;
        void OnComplete(const Event_Editor_MinimapBatchComplete*, void*) { ++Complete; }
        void OnRefresh(const Event_Editor_RefreshMinimapBrowser*, void*) { ++Refresh; }
        void OnClosed(const Event_Editor_MinimapBrowserClosed*, void*) { ++Closed; }
        FNoticeLog()
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Connect(this, &FNoticeLog::OnComplete);
            hub.Connect(this, &FNoticeLog::OnRefresh);
            hub.Connect(this, &FNoticeLog::OnClosed);
        }
        ~FNoticeLog()
        {
            // The hub was given this object's address, so each connection is undone before the
            // object goes; an event sent later would otherwise reach a dead object.
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &FNoticeLog::OnComplete);
            hub.Disconnect(this, &FNoticeLog::OnRefresh);
            hub.Disconnect(this, &FNoticeLog::OnClosed);
        }
    };
}

TEST_F(MinimapLevelsTest, LevelsTakeTheirGridPositionFromTheirOrigins)
{
    // The first list names the chunks of the world, the second those that get a map file. Here
    // they are the same, so every level can load.
    WriteWorld("W", {{0, 0}, {0, 1}, {1, 0}, {-1, -1}}, {{0, 0}, {0, 1}, {1, 0}, {-1, -1}});
    Load("W");
    ASSERT_EQ(Browser().levels().size(), 4u);
    struct FCase
    {
        FChunkRef Chunk;
        std::int32_t Column, Row;
    };
    // Origins (5000, 5000), (5000, 15000), (15000, 5000), (-5000, -5000).
    for (const FCase& c : {FCase{{0, 0}, 0, 0}, FCase{{0, 1}, 1, 0}, FCase{{1, 0}, 0, -1}, FCase{{-1, -1}, -1, 1}})
    {
        // The column follows the origin's Y and the row runs against its X. Chunk (1, 0) has its
        // origin at X 15000, one chunk further than (0, 0), and lands in row -1; chunk (0, 1) at Y
        // 15000 lands in column 1.
        const MinimapLevel& level = Level(c.Chunk.X, c.Chunk.Y);
        EXPECT_EQ(level.column(), c.Column) << c.Chunk.X << "," << c.Chunk.Y;
        EXPECT_EQ(level.row(), c.Row) << c.Chunk.X << "," << c.Chunk.Y;
        EXPECT_TRUE(level.isLoaded());
    }
    // The bounds include their outermost cells: the four levels reach from -1 to 1 both ways.
    const ChunkBounds& all = Browser().levels().allBounds();
    EXPECT_EQ(all.MinX, -1);
    EXPECT_EQ(all.MaxX, 1);
    EXPECT_EQ(all.MinY, -1);
    EXPECT_EQ(all.MaxY, 1);
    EXPECT_FLOAT_EQ(Browser().view().Zoom, FMinimapGridView::DefaultZoom) << "levels updated: the view is reset";
}

TEST_F(MinimapLevelsTest, ALevelBesideAnUnloadedOneLosesItsNeighboursFlagAndTheBatchSkipsIt)
{
    // A row of three chunks whose last map is missing, and a lone chunk.
    WriteWorld("W", {{0, 0}, {0, 1}, {0, 2}, {5, 5}}, {{0, 0}, {0, 1}, {5, 5}});
    Load("W");
    EXPECT_TRUE(Level(0, 0).isNeighborsLoaded()) << "missing neighbours at the world's edge do not count";
    EXPECT_TRUE(Level(0, 1).isLoaded());
    EXPECT_FALSE(Level(0, 1).isNeighborsLoaded()) << "beside the unloaded chunk";
    EXPECT_FALSE(Level(0, 2).isLoaded());
    EXPECT_EQ(Level(0, 2).streamingLevel(), nullptr) << "an unloaded level keeps no reference";
    // The lone chunk (5, 5) is loaded and so stretches these bounds, though nothing connects it to
    // the row of three.
    EXPECT_EQ(Browser().levels().loadedBounds().MaxX, 5);

    const std::deque<const MinimapLevel*> queue = CollectMinimapBatch(Browser().levels());
    std::vector<std::string> names;
    for (const MinimapLevel* level : queue)
        names.push_back(appToUTF8(level->packageName()));
    // The two levels that qualify give three entries, because the first one is put in again at the
    // end. Chunk (0, 1) is loaded but missing here, since its neighbour (0, 2) is not.
    EXPECT_EQ(names, (std::vector<std::string>{"Maps/W/W-00000000", "Maps/W/W-00050005", "Maps/W/W-00000000"}));
}

TEST_F(MinimapLevelsTest, TheBatchRendersEveryAutoGeneratedLayerAndFinishes)
{
    WriteWorld("W", {{0, 0}, {3, 3}}, {});
    // The first layer has Flags=1 and is generated, the second has Flags=0 and keeps its painted
    // texture.
    WriteChunkWithLayers({0, 0}, "  MinimapLayer=(Texture=None,Height=0,CameraHeight=500,"
                                 "BackColor=(R=0,G=0,B=0,A=255),Flags=1)\n"
                                 "  MinimapLayer=(Texture=Maps.W.Painted,Height=600,CameraHeight=900,"
                                 "BackColor=(R=0,G=0,B=0,A=255),Flags=0)\n");
    // This layer names no Flags at all, and the level adds nothing to the batch's range or its
    // renders.
    WriteChunkWithLayers({3, 3}, "  MinimapLayer=(Texture=Maps.W.Painted,Height=0)\n");
    // The chunk maps were written after WriteWorld, so the package cache reads the folder again
    // before Load looks for them.
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    Load("W");

    FNoticeLog notices;
    FImmediateView view;
    MinimapBatch batch(CollectMinimapBatch(Browser().levels()), view);
    view.Batch = &batch;
    EXPECT_EQ(batch.range(), 2) << "the one eligible level twice";
    batch.step();
    EXPECT_EQ(view.Renders, (std::vector<std::string>{"Maps/W/W-00000000:0", "Maps/W/W-00000000:0"}))
        << "painted layers are skipped";
    // Progress counts from 0, so the last render reports one less than the range of 2.
    EXPECT_EQ(view.Progress, (std::vector<std::int32_t>{0, 1}));
    // The far plane is the distance from the camera down to the layer's height: 500 - 0 = 500.
    EXPECT_FLOAT_EQ(view.Cameras[0].FarPlane, 500.0f);
    EXPECT_EQ(view.Finished, 1);
    EXPECT_TRUE(batch.isFinished());
    // The batch's notices are queued and reach the log with this call. Completion is told once for
    // the batch, not once for each of its two renders.
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(notices.Complete, 1);
    EXPECT_GE(notices.Refresh, 1);

    const UMinimapLayer* rendered = Level(0, 0).getLayerInfo(0);
    ASSERT_NE(rendered, nullptr);
    ASSERT_NE(rendered->Texture, nullptr);
    EXPECT_EQ(rendered->Texture->GetName(), L"mm_500_0");
    // The path and the object's own name differ. The path stands for the file with dots in place
    // of slashes, so Maps.W.W-00000000_Layer0 is Maps/W/W-00000000_Layer0.png.
    EXPECT_EQ(rendered->TexturePath, L"Maps.W.W-00000000_Layer0");
    EXPECT_TRUE(std::filesystem::exists(mScratch / "Maps/W/W-00000000_Layer0.png"));

    // Saved and loaded again, the level names its picture.
    SaveWorldLevelsAndSpecs(*mEditor, &mUI, true, false, false);
    const std::string saved = ReadContent("Maps/W/W-00000000.umap");
    // The map stores the texture's path and not the name mm_500_0, since the path is what leads
    // back to the picture after a restart.
    EXPECT_NE(saved.find("Texture=Maps.W.W-00000000_Layer0,Height=0,CameraHeight=500"), std::string::npos) << saved;
    // Drops the assets held in memory, so the reloaded level has to get its texture from the saved
    // file.
    appResetAssets();
    Load("W");
    const UMinimapLayer* reloaded = Level(0, 0).getLayerInfo(0);
    ASSERT_NE(reloaded, nullptr);
    ASSERT_NE(reloaded->Texture, nullptr);
    // An ASSERT, because the next line indexes the pixels. The 99 it expects is the byte
    // FImmediateView delivered, which has now gone through saving and loading.
    ASSERT_EQ(reloaded->Texture->GetSizeX(), 2);
    EXPECT_EQ(reloaded->Texture->GetPixels()[0], 99);
}

TEST_F(MinimapLevelsTest, ABatchWithNothingToRenderStillFinishes)
{
    WriteWorld("W", {{0, 0}}, {});
    WriteChunkWithLayers({0, 0}, "  MinimapLayer=(Texture=None,Height=0,CameraHeight=500,"
                                 "BackColor=(R=0,G=0,B=0,A=255),Flags=1)\n");
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    Load("W");
    UMinimapLayer* layer = Level(0, 0).getLayerInfo(0);
    ASSERT_NE(layer, nullptr);
    // The flag is cleared and the layer kept. With no layer at all the level would be given a
    // default one, which is generated, and the batch would have something to render.
    layer->LayerFlags = 0;

    FImmediateView view;
    MinimapBatch batch(CollectMinimapBatch(Browser().levels()), view);
    view.Batch = &batch;
    batch.step();
    EXPECT_TRUE(view.Renders.empty());
    EXPECT_EQ(view.Finished, 1) << "a queue of levels without generated layers ends at its first step";
    // Steps may keep coming after the end, and the view must not be told a second time.
    batch.step();
    EXPECT_EQ(view.Finished, 1) << "finishes once";

    FImmediateView emptyView;
    // An empty queue takes the same way out: the first step finishes it.
    MinimapBatch empty({}, emptyView);
    empty.step();
    EXPECT_EQ(emptyView.Finished, 1);
}

TEST_F(MinimapLevelsTest, ALevelWithoutLayersGetsADefaultOneThatIsRendered)
{
    WriteWorld("W", {{0, 0}}, {{0, 0}});
    Load("W");
    FImmediateView view;
    MinimapBatch batch(CollectMinimapBatch(Browser().levels()), view);
    view.Batch = &batch;
    ASSERT_NE(Level(0, 0).getMinimapInfo(), nullptr);
    // The layer is there before the first step, by the time the batch has been built from the
    // collected levels.
    EXPECT_EQ(Level(0, 0).getMinimapInfo()->Layers.size(), 1u) << "a default layer is added";
    batch.step();
    // One level with one layer still makes two renders, because the first level of the queue comes
    // again at its end.
    EXPECT_EQ(view.Renders.size(), 2u) << "the default layer generates";
}

TEST_F(MinimapLevelsTest, TheBrowserSelectsAddsAndDeletesLayers)
{
    WriteWorld("W", {{0, 0}}, {});
    WriteChunkWithLayers({0, 0}, "  MinimapLayer=(Texture=None,Height=0,CameraHeight=500,"
                                 "BackColor=(R=0,G=0,B=0,A=255),Flags=1)\n"
                                 "  MinimapLayer=(Texture=None,Height=1000,CameraHeight=1500,"
                                 "BackColor=(R=0,G=0,B=0,A=255),Flags=1)\n");
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    Load("W");
    MinimapBrowser& browser = Browser();
    EXPECT_EQ(std::wstring(browser.chunkLabelKey()), L"MinimapBrwsrSelectChunk");

    // Set before the level is selected, since the selection picks the layer from it. The layers
    // span 0 to 500 and 1000 to 1500, so 1200 falls in the second, index 1.
    browser.settings()->ViewHeight = 1200.0f;
    browser.selectLevel(0);
    EXPECT_EQ(browser.layerNames(), (std::vector<FString>{L"Layer 0", L"Layer 1"}));
    EXPECT_EQ(browser.selectedLayer(), 1) << "the layer of the view height";
    EXPECT_TRUE(browser.canEditLevel());
    EXPECT_EQ(std::wstring(browser.chunkLabelKey()), L"");

    // A new layer sorts before the others yet the selection is the last index.
    ASSERT_TRUE(browser.addLayer());
    // The layers now stand at -65536, 0 and 1000, with the new one at index 0. Index 2 is
    // therefore the layer at 1000 and not the one just added.
    EXPECT_EQ(browser.selectedLayer(), 2);
    EXPECT_EQ(browser.layerNames().size(), 3u);
    UMinimapInfo* info = Level(0, 0).getMinimapInfo();
    ASSERT_EQ(info->Layers.size(), 3u);
    EXPECT_FLOAT_EQ(info->Layers[0]->Height, -65536.0f);

    // The new layer has to be selected by hand before it can be deleted; afterwards the layer at
    // height 0 is first again.
    browser.selectLayer(0);
    ASSERT_TRUE(browser.deleteLayer());
    EXPECT_EQ(info->Layers.size(), 2u);
    EXPECT_FLOAT_EQ(info->Layers[0]->Height, 0.0f);
    EXPECT_EQ(browser.layerNames().size(), 2u) << "the combo box is filled anew";
    EXPECT_TRUE(mEditor->Trans.CanUndo());
    // The undo entry names the level and the index the layer had when it was deleted.
    EXPECT_EQ(mEditor->Trans.GetUndoDescription(), L"Delete minimap layer: Maps/W/W-00000000:0");

    // An index of -1 means no level is selected, and adding and deleting then refuse and return
    // false.
    browser.selectLevel(-1);
    EXPECT_FALSE(browser.addLayer());
    EXPECT_FALSE(browser.deleteLayer());
}

TEST_F(MinimapLevelsTest, ALayerDialogFindsItsLayerByNameAndGoesStaleWhenTheWorldReloads)
{
    WriteWorld("W", {{0, 0}, {0, 1}}, {});
    WriteChunkWithLayers({0, 1}, "  MinimapLayer=(Texture=None,Height=0,CameraHeight=500,"
                                 "BackColor=(R=0,G=0,B=0,A=255),Flags=1)\n");
    WriteChunk("W", {0, 0}, "");
    mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
    Load("W");
    MinimapLayerEditor dialog(Browser().levels(), L"Maps/W/W-00000001", 0);
    ASSERT_NE(dialog.layer(), nullptr);
    EXPECT_FLOAT_EQ(dialog.camera().FarPlane, 500.0f);

    // This reference holds until the world is reloaded further down, and must not be used after
    // that.
    UMinimapLayer& layer = *dialog.layer();
    layer.CameraHeight = 300000.0f;
    // True means the value was changed on the way in. The 300000 is cut to the limit of 262144,
    // the camera sits a tenth below that, and the far plane is 262144 - 0. The property's name is
    // matched without regard to case.
    EXPECT_TRUE(dialog.propertyChanged(L"cameraheight")) << "clamped: the grid shows it again";
    EXPECT_FLOAT_EQ(layer.CameraHeight, 262144.0f);
    EXPECT_FLOAT_EQ(dialog.camera().ViewLocation.Z, 262143.9f);
    EXPECT_FLOAT_EQ(dialog.camera().FarPlane, 262144.0f);
    layer.Height = 100.0f;
    EXPECT_FALSE(dialog.propertyChanged(L"ClipPlaneHeight"));
    // The layer's height is now 100, so the far plane is 262144 - 100 = 262044, while the camera
    // stays where it was. Nothing was clamped, hence the false above.
    EXPECT_FLOAT_EQ(dialog.camera().FarPlane, 262044.0f) << "only the far plane moves";
    EXPECT_FLOAT_EQ(dialog.camera().ViewLocation.Z, 262143.9f);
    layer.BackColor = FColor{9, 8, 7, 255};
    dialog.propertyChanged(L"BackColor");
    EXPECT_EQ(dialog.camera().BackColor.R, 9);

    // A height from an actor, as if typed; without an actor nothing changes.
    EXPECT_FALSE(dialog.useActorHeight(L"CameraHeight", nullptr));
    EXPECT_FLOAT_EQ(layer.CameraHeight, 262144.0f);
    auto* marker = GWorld->SpawnActor<AActor>(NAME_None, FVector(0.0f, 0.0f, 640.0f));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(dialog.useActorHeight(L"CameraHeight", marker));
    EXPECT_FLOAT_EQ(layer.CameraHeight, 640.0f);
    // The actor's Z of 640 became the camera height, and the layer's height is still 100: 640 -
    // 100 = 540.
    EXPECT_FLOAT_EQ(dialog.camera().FarPlane, 540.0f) << "the preview follows";
    // Only a height can be taken from an actor, so the colour is refused.
    EXPECT_FALSE(dialog.useActorHeight(L"BackColor", marker));

    EXPECT_TRUE(dialog.capture(2, 2, std::vector<std::uint8_t>(16, 5)));
    EXPECT_NE(layer.Texture, nullptr);

    // Reloading moves the collection's records: the dialog lets go.
    WriteChunk("W", {0, 2}, "");
    // Chunk (0, 2) now comes first and pushes (0, 1) back to the third place. A dialog that kept
    // its old record would be working on another level, so it turns stale.
    WriteWorld("W", {{0, 2}, {0, 0}, {0, 1}}, {});
    Load("W");
    EXPECT_TRUE(dialog.isStale());
    EXPECT_EQ(dialog.layer(), nullptr);
    // A stale dialog turns down pictures and property changes by returning false, since it has no
    // layer to write them to.
    EXPECT_FALSE(dialog.capture(2, 2, std::vector<std::uint8_t>(16, 5)));
    EXPECT_FALSE(dialog.propertyChanged(L"CameraHeight"));
}

TEST_F(MinimapLevelsTest, SavingTheMinimapLayersRunsTheBatchAndClosingTheBrowserIsAnnounced)
{
    WriteWorld("W", {{0, 0}}, {{0, 0}});
    Load("W");
    static int runs = 0;
    static std::size_t queued = 0;
    // The counters are static because the runner is a lambda without captures and can't reach
    // locals. They are reset here, as statics keep their values when the test is repeated in one
    // process.
    runs = 0;
    SetMinimapBatchRunner([](std::deque<const MinimapLevel*> aLevels) {
        ++runs;
        queued = aLevels.size();
    });
    const Event_Editor_SaveMinimapLayers save;
    // The handlers run before this call returns, so the counters can be read without a broadcast
    // and the event may live on the stack.
    ARVEventManager::GetInstance().EmitImmediate(&save);
    // The runner is shared by the whole program; the real one is put back before the checks, so a
    // failing test does not leave the counting one to later tests.
    SetMinimapBatchRunner(&RunMinimapBatchInEditor);
    EXPECT_EQ(runs, 1);
    // The world has one level, and the queue holds it twice.
    EXPECT_EQ(queued, 2u);

    FNoticeLog notices;
    {
        // The browser's destructor sends the notice, and no BroadCastEvents is needed for it to
        // arrive. The fixture's own browser lives on, so the count is exactly one.
        MinimapBrowser other;
    }
    EXPECT_EQ(notices.Closed, 1);
}

TEST_F(MinimapLevelsTest, BuildThumbnailsRunsTheBatchToItsEndWithoutAWindow)
{
    WriteWorld("W", {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}});
    Load("W");
    FNoticeLog notices;
    // No view is set up here. The batch has to reach its end even though no picture ever comes
    // back, so the layers are added but their textures stay null.
    BuildThumbnails(*mEditor);
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(notices.Complete, 1) << "the program's batch ran and finished";
    ASSERT_NE(Level(0, 1).getMinimapInfo(), nullptr);
    EXPECT_EQ(Level(0, 1).getMinimapInfo()->Layers.size(), 1u) << "a default layer for each level";
    EXPECT_EQ(Level(0, 1).getLayerInfo(0)->Texture, nullptr) << "nothing to read back without a renderer";
}
