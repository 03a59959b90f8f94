// Regression: the selection actor appended its terrains and meshes to the
// collector's list without AddReferencedObject, so they kept their
// unreachable mark and a collection freed them while still held.
#include "tests/ReferenceCheck.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

#include "platform/engine/UnStaticMeshActor.h"

using TerrainTest::LinkedTerrainFixture;

TEST_F(LinkedTerrainFixture, SelectionReportsItsTerrainsAndMeshesToTheCollector)
{
    AARV_TerrainSelStaticMeshActor& actor = Actor();
    // Held by the selection alone: no level lists them.
    auto* source = ConstructObject<ATerrain>();
    auto* pasted = ConstructObject<ATerrain>();
    auto* mesh = ConstructObject<AStaticMeshActor>();
    actor.SourceTerrain = source;
    actor.PastedTerrains = {pasted};
    actor.SelectedMeshes = {mesh};
    EXPECT_EQ(BadReferences(), "");
    UObject::CollectGarbage();
    EXPECT_EQ(UObject::GetObjectAt(source->GetIndex()), source);
    EXPECT_EQ(UObject::GetObjectAt(pasted->GetIndex()), pasted);
    EXPECT_EQ(UObject::GetObjectAt(mesh->GetIndex()), mesh);
    actor.SourceTerrain = nullptr;
    actor.PastedTerrains.clear();
    actor.SelectedMeshes.clear();
}
