/*
 * Builds the small level that the terrain tests share. SetUp runs for each test, so each starts
 * with fresh, flat, linked terrains; a derived fixture has to call it before it touches them.
 * Tests can add terrains with MakeTerrain, shape them with Fill and reach the quad selection
 * through Actor.
 */
#pragma once
// Three linked terrains of 5 x 5 vertices (4 x 4 quads, 100 units a cell):
// West at the origin, East beside it along +X, and SouthEast below East
// (+Y), a corner neighbour of West. Heights start at 32768.
#include "editor/terrain/TerrainSelActor.h"
#include "tests/editor/EditorTestSupport.h"

#include "platform/engine/UnTerrain.h"

namespace TerrainTest
{
    constexpr std::int32_t Side = 5;
    // (Side - 1) quads of 100 units, so East's first column lies on West's last. It must change
    // along with Side and the draw scale.
    constexpr float Span = 400.0f;

    class LinkedTerrainFixture : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            EditorTest::EditorFixture::SetUp();
            West = MakeTerrain(0.0f, 0.0f);
            East = MakeTerrain(Span, 0.0f);
            SouthEast = MakeTerrain(Span, Span);
            ATerrain::LinkNeighbors({West, East, SouthEast});
        }
        void TearDown() override
        {
            // The global must not keep pointing at an actor of the level that is about to go.
            GQuadSelectionActor = nullptr;
            EditorTest::EditorFixture::TearDown();
        }

        ATerrain* MakeTerrain(float aX, float aY, std::int32_t aSide = Side)
        {
            auto* terrain = mLevel->SpawnActor<ATerrain>(NAME_None, FVector(aX, aY, 0.0f));
            terrain->DrawScale3D = FVector(100.0f, 100.0f, 200.0f);
            terrain->SetHeights(aSide, aSide, std::vector<std::uint16_t>(static_cast<std::size_t>(aSide) * aSide, 32768));
            return terrain;
        }
        AARV_TerrainSelStaticMeshActor& Actor() { return *CreateQuadSelectionActor(*mLevel, FVector()); }
        static void Fill(ATerrain& aTerrain, std::uint16_t (*aHeight)(std::int32_t, std::int32_t))
        {
            // Row by row, X running fastest; aHeight gets the terrain's own vertex numbers, not
            // world positions.
            std::vector<std::uint16_t> heights;
            for (std::int32_t y = 0; y < aTerrain.NumVerticesY; ++y)
                for (std::int32_t x = 0; x < aTerrain.NumVerticesX; ++x)
                    heights.push_back(aHeight(x, y));
            aTerrain.SetHeights(aTerrain.NumVerticesX, aTerrain.NumVerticesY, std::move(heights));
        }

        ATerrain* West = nullptr;
        ATerrain* East = nullptr;
        ATerrain* SouthEast = nullptr;
    };
}
