// The terrain tools' registration puts terrain following into the level
// viewport's widget drag of the selected actors.
#include "editor/terrain/TerrainEditor.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

#include "platform/editor/UnEdViewportClient.h"
#include "platform/engine/UnStaticMeshActor.h"

using TerrainTest::LinkedTerrainFixture;

TEST_F(LinkedTerrainFixture, AWidgetDragUpTheSlopeKeepsTheActorsHeightAboveTheTerrain)
{
    RegisterTerrainEditor(mRegistry);
    // Rising 200 units per vertex in X.
    Fill(*West, [](std::int32_t aX, std::int32_t) { return static_cast<std::uint16_t>(32768 + 128 * aX); });
    auto* mesh = mLevel->SpawnActor<AStaticMeshActor>(NAME_None, FVector(100.0f, 100.0f, 500.0f));
    Select({mesh});
    FEditorViewportClient client(*mEditor);
    mEditor->SetFlag(EDITORFLAG_FollowTerrain, true);
    ASSERT_TRUE(client.ApplyWidgetDelta({100.0f, 0.0f, 0.0f}, {}, {}));
    EXPECT_EQ(mesh->Location, FVector(200.0f, 100.0f, 700.0f));
    mEditor->SetFlag(EDITORFLAG_FollowTerrain, false);
    ASSERT_TRUE(client.ApplyWidgetDelta({100.0f, 0.0f, 0.0f}, {}, {}));
    EXPECT_EQ(mesh->Location, FVector(300.0f, 100.0f, 700.0f)) << "the toolbar's flag off: a plain move";
}
