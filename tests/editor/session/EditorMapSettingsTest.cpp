/*
 * Checks that each map gets back the camera and pane sizes it was left with, both within a session
 * and through the settings file in the next one. Map loads on the fixture's editor drive the
 * settings object: a load first stores the view of the map being left, then applies what is known
 * of the one opened. A small table takes the place of the frame's panes. A test writes the file
 * before it makes a settings object, and a further object plays the next session.
 */
#include "editor/session/EditorMapSettings.h"

#include "tests/editor/chunks/ChunkTestSupport.h"

#include "platform/engine/UnLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <map>

namespace
{
    // The frame's panes as a table.
    class FTablePanes final : public FEditorPanes
    {
    public:
        std::vector<std::pair<FString, std::int32_t>> GetPaneSizes() const override
        {
            return {Sizes.begin(), Sizes.end()};
        }
        void SetPaneSize(const FString& aPane, std::int32_t aSize) override
        {
            // A name that is not in the table is ignored, so a size kept for a pane that does not
            // exist adds nothing.
            if (Sizes.contains(aPane))
                Sizes[aPane] = aSize;
        }
        std::map<FString, std::int32_t> Sizes{{L"ContentBrowser", 280}};
    };

    // Two plain maps; the chunk folder's registrations send the map-load
    // notices, as the program's do.
    class EditorMapSettingsTest : public ChunkTest::ChunkFixture
    {
    protected:
        void SetUp() override
        {
            ChunkFixture::SetUp();
            for (const char* map : {"Maps/A.umap", "Maps/B.umap"})
                WriteFile(map, "ARVMap 1\nBegin Actor Class=Engine.PlayerStart Name=Start\nEnd Actor\n");
            // Comes after the files are written, so that the cache finds them and LoadMap can open
            // the maps by name.
            mEditor->PackageCache.CachePaths(mScratch, UUnrealEdEngine::GetMapPath());
        }
        // A failed ASSERT leaves only this helper; the calling test goes on.
        void Load(const wchar_t* aMap)
        {
            std::string error;
            ASSERT_TRUE(mEditor->LoadMap(aMap, error)) << error;
        }
        std::string ReadText(const std::filesystem::path& aFile) const
        {
            std::ifstream stream(aFile, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(stream), {});
        }

        FTablePanes mPanes;
    };

    FEditorCamera Camera(float aX, std::int32_t aYaw, float aFOV)
    {
        FEditorCamera camera;
        camera.Location = FVector(aX, 2.5f, 300.0f);
        camera.Rotation = FRotator{-1000, aYaw, 0};
        camera.FOV = aFOV;
        return camera;
    }

    // Compared field by field, so a failure tells which part of the camera is wrong.
    void ExpectCamera(const FEditorCamera& aActual, const FEditorCamera& aExpected)
    {
        EXPECT_EQ(aActual.Location, aExpected.Location);
        EXPECT_EQ(aActual.Rotation, aExpected.Rotation);
        EXPECT_EQ(aActual.FOV, aExpected.FOV);
    }
}

// One settings object follows the loads A, B, A, B and is told of the close; a second one then has
// to start from the file alone.
TEST_F(EditorMapSettingsTest, EachMapGetsBackTheCameraAndPaneSizesItWasLeftWithAlsoInTheNextSession)
{
    // A section of a map this session never opens, which the writes keep.
    const std::filesystem::path file = FEditorMapSettings::DefaultFile();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "[Maps/Other]\nCameraLocation=(X=7,Y=8,Z=9)\n"
                                          << "CameraRotation=(Pitch=0,Yaw=5,Roll=0)\nCameraFOV=60\nPane.ContentBrowser=150\n";
    const FEditorCamera a = Camera(1000, 4000, 80), b = Camera(-500, 12000, 100);
    {
        Load(L"Maps/A");
        FEditorMapSettings settings(*mEditor, mPanes);
        mEditor->Camera = a;
        mPanes.Sizes[L"ContentBrowser"] = 410;
        // Leaving A stores camera a and pane size 410. B has no entry yet, so the view stays as it
        // is.
        Load(L"Maps/B");
        ExpectCamera(mEditor->Camera, a); // B was never left: nothing to give back
        mEditor->Camera = b;
        mPanes.Sizes[L"ContentBrowser"] = 333;
        Load(L"Maps/A");
        ExpectCamera(mEditor->Camera, a);
        EXPECT_EQ(mPanes.Sizes[L"ContentBrowser"], 410);
        Load(L"Maps/B");
        ExpectCamera(mEditor->Camera, b);
        EXPECT_EQ(mPanes.Sizes[L"ContentBrowser"], 333);
        mEditor->Camera.Location.X = 1.0f;
        // No load follows a close, so the view of the last map has to be stored by this call.
        settings.MapLeft(); // the editor closes on B
    }
    // The next session opens A first, then B.
    mEditor->Camera = FEditorCamera();
    // A is loaded before the settings object exists, so its constructor has to apply the view of
    // the map that is already open. The camera was reset above, so the values can only come from
    // the file.
    Load(L"Maps/A");
    FEditorMapSettings again(*mEditor, mPanes);
    ExpectCamera(mEditor->Camera, a);
    EXPECT_EQ(mPanes.Sizes[L"ContentBrowser"], 410);
    Load(L"Maps/B");
    EXPECT_EQ(mEditor->Camera.Location.X, 1.0f) << "as the closed editor left it";
    ASSERT_NE(again.Find(L"Maps/Other"), nullptr);
    const FEditorCamera& other = again.Find(L"Maps/Other")->Camera;
    EXPECT_EQ(other.Location, FVector(7, 8, 9));
    EXPECT_EQ(other.Rotation, (FRotator{0, 5, 0}));
    EXPECT_EQ(other.FOV, 60.0f);
    EXPECT_NE(ReadText(file).find("[Maps/Other]\nCameraLocation=(X=7,Y=8,Z=9)"), std::string::npos);

    // A camera thrown out of the world is not written where the next read would refuse the file.
    mEditor->Camera.Location.X = std::numeric_limits<float>::quiet_NaN();
    mEditor->Camera.FOV = 400.0f;
    // B is the open map, so its entry takes these values: the location that is no number falls
    // back to the default, and the FOV of 400 is cut to MaxFOV.
    again.MapLeft();
    FEditorMapSettings next(*mEditor, mPanes);
    ASSERT_NE(next.Find(L"Maps/B"), nullptr);
    EXPECT_EQ(next.Find(L"Maps/B")->Camera.Location, FEditorCamera().Location);
    EXPECT_EQ(next.Find(L"Maps/B")->Camera.FOV, FEditorMapSettings::MaxFOV);
    // The entry of A is still there, so the file as a whole was accepted.
    EXPECT_NE(next.Find(L"Maps/A"), nullptr);
}

// One bad line refuses the whole file, including the valid entries above it.
TEST_F(EditorMapSettingsTest, AFileWithABadValueIsRefusedWithItsLineAndTheDefaultsStand)
{
    struct FCase
    {
        const char* Line;
        const char* Reason;
    };
    const FCase cases[] = {
        {"CameraFOV=1000", "line 7: bad value '1000' of CameraFOV"},
        {"CameraLocation=(X=1,Y=2)", "line 7: bad value '(X=1,Y=2)' of CameraLocation"},
        {"CameraLocation=(X=1e30,Y=2,Z=3)", "line 7: bad value '(X=1e30,Y=2,Z=3)' of CameraLocation"},
        {"Pane.ContentBrowser=-4", "line 7: bad value '-4' of Pane.ContentBrowser"},
        {"Pane.Content/Browser=40", "line 7: bad pane name 'Content/Browser'"},
        {"Zoom=2", "line 7: unknown setting 'Zoom'"},
        {"[Maps/A]", "line 7: bad or repeated section '[Maps/A]'"},
        {"just words", "line 7: not a Key=Value line"},
    };
    const std::filesystem::path file = FEditorMapSettings::DefaultFile();
    const std::filesystem::path log = mUserDir / "settings.log";
    for (const FCase& bad : cases)
    {
        SCOPED_TRACE(bad.Line);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << "; written by hand\n[Maps/A]\nCameraLocation=(X=5,Y=5,Z=5)\n"
                                              << "CameraRotation=(Pitch=0,Yaw=1,Roll=0)\nCameraFOV=70\n"
                                              << "Pane.ContentBrowser=500\n"
                                              << bad.Line << "\n";
        // Camera and pane size are set back for each case, so values applied in an earlier one
        // cannot hide or cause a failure.
        mEditor->Camera = FEditorCamera();
        mPanes.Sizes[L"ContentBrowser"] = 280;
        // Opened before the settings object is made, so that the warning about the file lands in
        // this log.
        appOpenLog(log.string());
        {
            FEditorMapSettings settings(*mEditor, mPanes);
            EXPECT_EQ(settings.Find(L"Maps/A"), nullptr);
            // The valid entry asked for FOV 70 and pane size 500. Loading its map shows that
            // nothing of it is applied.
            Load(L"Maps/A");
        }
        // Closed before it is read below, so that the text is complete on disk.
        appCloseLog();
        ExpectCamera(mEditor->Camera, FEditorCamera());
        EXPECT_EQ(mPanes.Sizes[L"ContentBrowser"], 280);
        EXPECT_NE(ReadText(log).find("Warning: " + file.string() + " refused: " + bad.Reason +
                                     "; the maps' views keep their defaults"),
                  std::string::npos)
            << ReadText(log);
    }
}
