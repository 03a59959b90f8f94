/*
 * Runs the automatic save on a scratch map, once unchanged and once with an added actor, and
 * compares the files on disk and the world's state with what they were before. The interval is
 * read through the global GConfig, so its test puts a configuration of its own there and restores
 * the old one at the end.
 */
#include "EditorTestSupport.h"

#include "editor/EditorAutoSave.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
    using EditorAutoSaveTest = EditorTest::EditorFixture;

    // Read as binary, so the comparison is byte for byte with no line ends translated. A file that
    // cannot be opened gives an empty text.
    std::string readAll(const std::filesystem::path& aFile)
    {
        std::ifstream in(aFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
}

// There was no automatic save; it must write a spare copy and leave the
// world, its map file and its changed mark as they were.
TEST_F(EditorAutoSaveTest, ASpareCopyIsWrittenOnlyForUnsavedChangesAndTheMapIsLeftAlone)
{
    WriteFile("Maps/Small.umap", "ARVMap 1\n");
    std::string error;
    ASSERT_TRUE(mEditor->LoadMap(L"Maps/Small", error)) << error;
    const std::string before = readAll(mScratch / "Maps/Small.umap");
    const std::filesystem::path spare = FEditorAutoSave::File();
    EXPECT_EQ(spare, mScratch / "Maps/Autosaves/Small_Auto.umap");

    // Starts as true, so the false expected below has to be written by Run itself.
    bool saved = true;
    ASSERT_TRUE(FEditorAutoSave::Run(*mEditor, saved, error)) << error;
    EXPECT_FALSE(saved) << "nothing to keep";
    EXPECT_FALSE(std::filesystem::exists(spare));

    GWorld->GetPersistentLevel()->SpawnActor<AActor>(FName(L"Marker"), FVector(1, 2, 3));
    // The actor was spawned straight into the level and not by an editor command, so the test sets
    // the changed mark itself.
    GWorld->GetPersistentLevel()->Package->SetDirtyFlag(true);
    ASSERT_TRUE(FEditorAutoSave::Run(*mEditor, saved, error)) << error;
    EXPECT_TRUE(saved);
    EXPECT_NE(readAll(spare).find("Marker"), std::string::npos);
    EXPECT_EQ(readAll(mScratch / "Maps/Small.umap"), before);
    EXPECT_EQ(GWorld->MapName, L"Maps/Small");
    EXPECT_TRUE(GWorld->GetPersistentLevel()->Package->IsDirty()) << "the user's save is still to come";
}

TEST_F(EditorAutoSaveTest, TheIntervalIsReadInMinutesAndBadValuesTurnItOff)
{
    FConfigCacheIni config;
    FConfigCacheIni* previous = GConfig;
    GConfig = &config;
    // Zero, negative numbers and words all give 0, which is off; 99999 is cut to one day, 1440
    // minutes.
    const struct
    {
        const wchar_t* Text;
        std::int32_t Minutes;
    } cases[] = {{L"10", 10}, {L"0", 0}, {L"-5", 0}, {L"soon", 0}, {L"99999", 24 * 60}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(appToUTF8(test.Text));
        config.SetString(L"Editor.EditorEngine", L"AutoSaveTimeMinutes", test.Text, GEditorIni);
        EXPECT_EQ(FEditorAutoSave::IntervalMinutes(), test.Minutes);
    }
    // config is a local object, so GConfig must stop pointing to it before the test returns. The
    // loop uses only EXPECT checks, which do not leave the function early.
    GConfig = previous;
}
