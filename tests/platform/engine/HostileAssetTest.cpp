// World assets a hostile or broken content folder holds: links out of it,
// files that are no files, and glTF, texture and height files past the
// loaders' bounds. Each is refused with its name and a reason, and the
// loader goes on with a placeholder.
#include "WorldTestSupport.h"

#include "platform/engine/UnGLTF.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnTexture.h"
#include "tests/HostileFile.h"

#include <cstring>
#include <sstream>

namespace
{
    using HostileAssetTest = WorldTest::WorldFixture;

    using WorldTest::Glb;

    bool ReadGlb(const std::string& aGlb, std::string& aError)
    {
        FGLTFImport import;
        return appReadGLTF(reinterpret_cast<const std::uint8_t*>(aGlb.data()), aGlb.size(), false, import, aError);
    }

    // One triangle's positions, as the binary chunk and the JSON that reads
    // it; aNodes come before the mesh's own node, which is the last one.
    std::string TriangleGlb(const std::string& aNodes)
    {
        const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        std::string bin(reinterpret_cast<const char*>(positions), sizeof positions);
        return Glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":36}],)"
                   R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
                   R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
                   R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[)" +
                       aNodes + (aNodes.empty() ? "" : ",") + R"({"mesh":0}]})",
                   bin);
    }

    // A chain of aCount nodes, each the parent of the next and 1 cm above
    // it; the mesh's node hangs under the last.
    std::string NodeChain(std::size_t aCount)
    {
        std::ostringstream nodes;
        for (std::size_t node = 0; node < aCount; ++node)
            nodes << (node == 0 ? "" : ",") << R"({"translation":[0,0,0.01],"children":[)" << node + 1 << "]}";
        return nodes.str();
    }

    // The log lines written while aBody runs.
    template <class Body>
    std::string LoggedBy(const std::filesystem::path& aLog, Body aBody)
    {
        appOpenLog(aLog.string());
        aBody();
        appCloseLog();
        std::ifstream file(aLog);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
}

TEST_F(HostileAssetTest, ALinkOutOfTheContentFolderIsRefusedAndNamed)
{
    // Regression: the object-path resolver checked the names only, so a link in place of an asset read any file.
    UseScratchContent();
    const std::filesystem::path outside = ArvTest::TempPath("arv-outside-content");
    std::filesystem::create_directories(outside);
    std::filesystem::copy_file(std::filesystem::path(ARV_CONTENT_DIR) / "Meshes/Environment/Crate.glb",
                               outside / "Secret.glb");
    CopySample("Meshes/Environment/Crate.glb");
    std::filesystem::create_directories(mScratch / "Meshes" / "Linked");
    std::filesystem::create_symlink(outside / "Secret.glb", mScratch / "Meshes/Linked/Secret.glb");
    std::filesystem::create_symlink(outside, mScratch / "Outside");
    std::filesystem::create_symlink("../Environment/Crate.glb", mScratch / "Meshes/Linked/Inside.glb");

    struct Case
    {
        const wchar_t* path;
        const char* problem; // null: read
    };
    const Case cases[] = {
        {L"Meshes.Linked.Secret", "'Meshes/Linked/Secret.glb' is a link out of the content folder"},
        {L"Outside.Secret", "'Outside' is a link out of the content folder"},
        {L"Meshes.Linked.Inside", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(appToUTF8(c.path));
        std::filesystem::path file;
        std::string error;
        const bool resolved = FObjectPath::Resolve(c.path, ".glb", file, error);
        EXPECT_EQ(resolved, c.problem == nullptr) << error;
        EXPECT_EQ(appLoadStaticMesh(c.path)->bPlaceholder, c.problem != nullptr);
        if (c.problem != nullptr)
        {
            EXPECT_EQ(error, "refused object path '" + appToUTF8(c.path) + "': " + c.problem);
        }
    }
    // Maps go through the same resolver.
    std::filesystem::create_directories(mScratch / "Maps");
    std::ofstream(outside / "Secret.umap") << "ARVMap 1\n";
    std::filesystem::create_symlink(outside / "Secret.umap", mScratch / "Maps/Secret.umap");
    std::string error;
    EXPECT_FALSE(LoadMapIntoWorld(*mWorld, L"Maps/Secret", error));
    EXPECT_EQ(error, "refused object path 'Maps/Secret': 'Maps/Secret.umap' is a link out of the content folder");
}

TEST_F(HostileAssetTest, AFifoOrADeviceInPlaceOfAnAssetIsRefusedWithoutBlocking)
{
    // Regression: the asset loader opened files blocking, so a FIFO in place of a mesh hung the loading thread.
    UseScratchContent();
    for (const ArvTest::EHostileFile kind : ArvTest::HostileFiles)
    {
        SCOPED_TRACE(ArvTest::Describe(kind));
        // Names of each kind's own: loaded assets keep their names for the run.
        const std::string name = kind == ArvTest::EHostileFile::Fifo ? "Fifo" : "Device";
        for (const std::string& file : {"Meshes/" + name + ".glb", "Textures/" + name + ".png", "Maps/" + name + ".umap",
                                       "Maps/" + name + "Heights.png"})
        {
            std::filesystem::create_directories((mScratch / file).parent_path());
            ASSERT_TRUE(ArvTest::MakeHostileFile(mScratch / file, kind));
        }
        const FString wide = appFromUTF8(name);
        EXPECT_TRUE(appLoadStaticMesh(L"Meshes." + wide)->bPlaceholder);
        EXPECT_TRUE(appLoadSkeletalMesh(L"Meshes." + wide)->bPlaceholder);
        EXPECT_EQ(appLoadWorldTexture(L"Textures." + wide)->GetSizeX(), 2) << "the magenta placeholder";
        std::string error;
        auto* terrain = ConstructObject<ATerrain>();
        EXPECT_FALSE(appLoadTerrainHeights(L"Maps." + wide + L"Heights", *terrain, error));
        EXPECT_FALSE(LoadMapIntoWorld(*mWorld, L"Maps/" + wide, error));
        EXPECT_TRUE(error.find("not a regular file") != std::string::npos ||
                    error.find("is a link out of the content folder") != std::string::npos)
            << error;
    }
}

TEST_F(HostileAssetTest, GlbFilesPastTheReadersBoundsAreRefusedBeforeTheyAreWalked)
{
    // Regression: JSON nested thousands deep and node chains of 200,000 were walked by recursion and quadratic
    // loops (a stack overflow, a hang).
    struct Case
    {
        std::string glb;
        const char* error;
    };
    // Regression: a total length under the header's 20 bytes wrapped the chunk check, and the JSON was read past the
    // end of the file.
    std::string shortLength = Glb(R"({"asset":{"version":"2.0"}})");
    shortLength.replace(8, 4, std::string(4, '\0'));
    shortLength.replace(12, 4, std::string("\0\0\0\x8e", 4));
    const Case cases[] = {
        {shortLength, "the file's chunks do not fit in it"},
        {Glb(R"({"asset":{"version":"2.0"},"extras":)" + std::string(5000, '[') + std::string(5000, ']') + "}"),
         "the file's JSON nests more than 32 deep"},
        {Glb(R"({"asset":{"version":"2.0"},"extras":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"[[[["})"),
         nullptr},
        {TriangleGlb(NodeChain(200000)), "the file has more than 4096 nodes"},
        {TriangleGlb(NodeChain(20000)), "the file has more than 4096 nodes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error != nullptr ? c.error : "brackets inside a string");
        std::string error;
        const bool read = ReadGlb(c.glb, error);
        if (c.error != nullptr)
        {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, c.error);
        }
        else
        {
            EXPECT_EQ(error, "the file has no triangles") << "got past the depth check";
        }
    }

    // A chain within the bound is placed, node by node, without recursion.
    FGLTFImport import;
    std::string error;
    const std::string chain = TriangleGlb(NodeChain(4000));
    ASSERT_TRUE(appReadGLTF(reinterpret_cast<const std::uint8_t*>(chain.data()), chain.size(), false, import, error))
        << error;
    EXPECT_NEAR(import.Bounds.Min.X, 4000.0f, 1.0f) << "4000 nodes 1 cm apart along the file's +Z";
}

TEST_F(HostileAssetTest, TheImagesOfOneGlbHaveAMemoryBudget)
{
    // Regression: every image of a file was decoded, so 40 images of 4096 x 4096 took gigabytes.
    FImageRGBA8 large;
    large.SizeX = large.SizeY = 4096;
    large.Pixels.assign(std::size_t{4096} * 4096 * 4, 0);
    const std::filesystem::path file = ArvTest::TempPath("large.png");
    std::string error;
    ASSERT_TRUE(appSavePNGFile(file.string(), large, error)) << error;
    std::string png;
    ASSERT_TRUE(appReadFileBytes(file.string(), 64u << 20, png, error)) << error;
    const std::string length = std::to_string(png.size());
    const auto images = [&](int aCount) {
        std::string list;
        for (int i = 0; i < aCount; ++i)
            list += std::string(i == 0 ? "" : ",") + R"({"bufferView":0,"mimeType":"image/png"})";
        return Glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" + length +
                       R"(}],"bufferViews":[{"buffer":0,"byteLength":)" + length + R"(}],"images":[)" + list + "]}",
                   png);
    };
    EXPECT_FALSE(ReadGlb(images(1), error));
    EXPECT_EQ(error, "the file has no triangles") << "one largest image fits";
    EXPECT_FALSE(ReadGlb(images(2), error));
    EXPECT_NE(error.find("the file's images take more than 64 MiB decoded"), std::string::npos) << error;
}

TEST_F(HostileAssetTest, TexturesAndHeightsAreSizedFromTheirHeaderBeforeTheyAreDecoded)
{
    // Regression: an 8192 x 8192 minimap layer was decoded whole (256 MiB each) and a 4097 x 4097 height image made a
    // terrain mesh of gigabytes.
    UseScratchContent();
    // A PNG's signature, its header chunk claiming the size and an empty
    // first data chunk: a reader that decodes runs out of pixels.
    const auto header = [](std::uint32_t aWidth, std::uint32_t aHeight) {
        std::string png("\x89PNG\r\n\x1a\n", 8);
        const auto put = [&png](std::uint32_t aValue) {
            for (int shift = 24; shift >= 0; shift -= 8)
                png += static_cast<char>((aValue >> shift) & 0xFF);
        };
        const auto chunk = [&](const std::string& aTypeAndData) {
            put(static_cast<std::uint32_t>(aTypeAndData.size() - 4));
            png += aTypeAndData;
            // CRC-32 over the type and data (PNG's polynomial).
            std::uint32_t crc = 0xFFFFFFFFu;
            for (const char byte : aTypeAndData)
            {
                crc ^= static_cast<std::uint8_t>(byte);
                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
            put(crc ^ 0xFFFFFFFFu);
        };
        std::string size;
        for (const std::uint32_t value : {aWidth, aHeight})
            for (int shift = 24; shift >= 0; shift -= 8)
                size += static_cast<char>((value >> shift) & 0xFF);
        chunk("IHDR" + size + std::string("\x08\x06\0\0\0", 5));
        chunk("IDAT");
        return png;
    };
    WriteFile("Textures/Layer.png", header(8192, 8192));
    const std::string log = LoggedBy(mScratch / "Launch.log", [] { appLoadWorldTexture(L"Textures.Layer"); });
    EXPECT_NE(log.find("Asset Textures.Layer not loaded: a texture of 8192 x 8192 is larger than 4096 x 4096"),
              std::string::npos)
        << log;
    EXPECT_EQ(appGetTextureBytes(), 0u) << "nothing was decoded";

    WriteHeights("Maps/T/Heights.png", 1026, 32768);
    auto* terrain = ConstructObject<ATerrain>();
    std::string error;
    EXPECT_FALSE(appLoadTerrainHeights(L"Maps.T.Heights", *terrain, error));
    EXPECT_EQ(error, "a terrain has 2 to 1025 samples a side, not 1026 x 1026");
    EXPECT_EQ(terrain->NumVerticesX, 0);
}

TEST_F(HostileAssetTest, ATerrainsScaleMustBeSane)
{
    // Regression: a terrain scaled past float's precision overflowed the int casts of its trace (two UBSan reports).
    struct Case
    {
        const char* properties;
        const char* error; // null: placed
    };
    const Case cases[] = {
        {"  DrawScale3D=(X=256,Y=256,Z=4)\n", nullptr},
        {"  DrawScale3D=(X=1e-30,Y=256,Z=4)\n", "m.umap:3: bad value '(X=1e-30,Y=256,Z=4)' of property 'DrawScale3D'"},
        {"  DrawScale3D=(X=256,Y=1e30,Z=4)\n", "m.umap:3: bad value '(X=256,Y=1e30,Z=4)' of property 'DrawScale3D'"},
        {"  DrawScale3D=(X=256,Y=256,Z=-1e20)\n", "m.umap:3: bad value '(X=256,Y=256,Z=-1e20)' of property 'DrawScale3D'"},
        {"  DrawScale3D=(X=256,Y=256,Z=4)\n  DrawScale=3e38\n", "m.umap:4: bad value '3e38' of property 'DrawScale'"},
        {"  DrawScale=-1\n", "m.umap:3: bad value '-1' of property 'DrawScale'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.properties);
        FMapData data;
        std::string error;
        ASSERT_TRUE(ParseMapText(std::string("ARVMap 1\nBegin Actor Class=Engine.Terrain\n") + c.properties +
                                     "End Actor\n",
                                 "m.umap", data, error))
            << error;
        const bool placed = SpawnMapActors(*mWorld->GetPersistentLevel(), data, FVector(), "m.umap", error);
        EXPECT_EQ(placed, c.error == nullptr);
        if (c.error != nullptr)
        {
            EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error);
        }
    }
    // A trace whose ends lie past int's range of cells: under the sanitizers its casts overflowed.
    auto* terrain = ConstructObject<ATerrain>();
    terrain->Location = FVector(-256.0f, -256.0f, 0.0f);
    terrain->DrawScale3D = FVector(256.0f, 256.0f, 4.0f);
    ASSERT_TRUE(terrain->SetHeights(3, 3, std::vector<std::uint16_t>(9, 32768)));
    FCheckResult hit;
    terrain->LineCheck(FVector(-1e12f, 0.0f, 1.0f), FVector(1e12f, 0.0f, -1.0f), hit);
    ASSERT_TRUE(terrain->LineCheck(FVector(10.0f, 20.0f, 10.0f), FVector(10.0f, 20.0f, -10.0f), hit));
    EXPECT_NEAR(hit.Location.Z, 0.0f, 1e-3f);
}

TEST_F(HostileAssetTest, AWorldsActorsAreBoundedAcrossItsStreamingLevels)
{
    // Regression: each level was bounded alone, so 40 streaming levels of 20,000 actors took the machine's memory.
    UseScratchContent();
    std::string main = "ARVMap 1\n";
    for (int level = 0; level < 3; ++level)
        main += "Begin StreamingLevel\n  Package=Maps/Full\nEnd StreamingLevel\n";
    WriteFile("Maps/Main.umap", main);
    std::string full = "ARVMap 1\n";
    for (std::size_t actor = 0; actor < FMapLimits::MaxActors; ++actor)
        full += "Begin Actor Class=Engine.PlayerStart\nEnd Actor\n";
    WriteFile("Maps/Full.umap", full);
    std::string error;
    const std::string log =
        LoggedBy(mScratch / "Launch.log", [&] { EXPECT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Main", error)) << error; });
    ASSERT_EQ(mWorld->StreamingLevels.size(), 3u);
    EXPECT_NE(mWorld->StreamingLevels[0]->LoadedLevel, nullptr);
    EXPECT_NE(mWorld->StreamingLevels[1]->LoadedLevel, nullptr);
    EXPECT_EQ(mWorld->StreamingLevels[2]->LoadedLevel, nullptr);
    EXPECT_NE(log.find("Streaming level Maps/Full of Maps/Main.umap not loaded: the world would hold more than 131072 "
                       "actors"),
              std::string::npos)
        << log.substr(0, 2000);
}

TEST_F(HostileAssetTest, AMapWithCrLfLineEndsLoadsAndSaysSo)
{
    // Regression: a map with CR-LF line ends loaded without a word.
    UseScratchContent();
    WriteFile("Maps/Dos.umap", "ARVMap 1\r\nBegin Actor Class=Engine.PlayerStart Name=Start\r\n"
                               "  Location=(X=1,Y=2,Z=3)\r\nEnd Actor\r\n");
    WriteFile("Maps/Unix.umap", "ARVMap 1\n");
    std::string error;
    const std::string log = LoggedBy(mScratch / "Launch.log", [&] {
        ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Dos", error)) << error;
        ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Unix", error)) << error;
    });
    EXPECT_NE(log.find("Maps/Dos.umap:1: the map's lines end in CR-LF; the CRs are dropped"), std::string::npos) << log;
    EXPECT_EQ(log.find("Maps/Unix.umap"), std::string::npos) << log;
}

namespace
{
    // A mesh "Huge" of aVertices vertices on a grid of 1024 columns, with a
    // triangle list over its rows (32-bit indices), as an exporter writes a
    // dense scan; aSkinned: every vertex follows the one joint "Root".
    std::string GridGlb(std::size_t aVertices, bool aSkinned)
    {
        constexpr std::size_t Columns = 1024;
        std::vector<float> positions(aVertices * 3);
        for (std::size_t vertex = 0; vertex < aVertices; ++vertex)
        {
            positions[vertex * 3] = static_cast<float>(vertex % Columns) * 0.01f;
            positions[vertex * 3 + 2] = static_cast<float>(vertex / Columns) * 0.01f;
        }
        std::vector<std::uint32_t> indices;
        for (std::size_t row = 0; row + 1 < aVertices / Columns; ++row)
            for (std::size_t column = 0; column + 1 < Columns; ++column)
            {
                const auto at = static_cast<std::uint32_t>(row * Columns + column);
                for (const std::uint32_t corner : {at, at + 1, at + static_cast<std::uint32_t>(Columns)})
                    indices.push_back(corner);
            }
        std::string bin;
        std::string views;
        std::string accessors;
        const auto text = [](std::size_t aValue) { return std::to_string(aValue); };
        const auto add = [&](const void* aData, std::size_t aBytes, int aComponent, const char* aType, std::size_t aCount) {
            const std::size_t index = views.empty() ? 0 : static_cast<std::size_t>(std::count(views.begin(), views.end(), '{'));
            views += std::string(views.empty() ? "" : ",") + R"({"buffer":0,"byteOffset":)" + text(bin.size()) +
                     R"(,"byteLength":)" + text(aBytes) + "}";
            accessors += std::string(accessors.empty() ? "" : ",") + R"({"bufferView":)" + text(index) +
                         R"(,"componentType":)" + std::to_string(aComponent) + R"(,"count":)" + text(aCount) +
                         R"(,"type":")" + aType + R"("})";
            bin.append(static_cast<const char*>(aData), aBytes);
        };
        add(positions.data(), positions.size() * sizeof(float), 5126, "VEC3", aVertices);
        add(indices.data(), indices.size() * sizeof(std::uint32_t), 5125, "SCALAR", indices.size());
        std::string attributes = R"("POSITION":0)";
        std::string nodes = R"({"mesh":0})";
        std::string skins;
        if (aSkinned)
        {
            const std::vector<std::uint8_t> joints(aVertices * 4, 0);
            std::vector<float> weights(aVertices * 4, 0.0f);
            for (std::size_t vertex = 0; vertex < aVertices; ++vertex)
                weights[vertex * 4] = 1.0f;
            add(joints.data(), joints.size(), 5121, "VEC4", aVertices);
            add(weights.data(), weights.size() * sizeof(float), 5126, "VEC4", aVertices);
            attributes += R"(,"JOINTS_0":2,"WEIGHTS_0":3)";
            nodes = R"({"mesh":0,"skin":0},{"name":"Root"})";
            skins = R"("skins":[{"joints":[1]}],)";
        }
        return Glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" + text(bin.size()) + R"(}],"bufferViews":[)" +
                       views + R"(],"accessors":[)" + accessors + R"(],"meshes":[{"name":"Huge","primitives":[{"attributes":{)" +
                       attributes + R"(},"indices":1}]}],)" + skins + R"("nodes":[)" + nodes + "]}",
                   bin);
    }
}

TEST_F(HostileAssetTest, AMeshOfAMillionVerticesLoadsAndOneMoreIsRefusedByItsName)
{
    // Regression: a mesh of 1,048,576 vertices gave an AddressSanitizer report when loaded.
    UseScratchContent();
    WriteFile("Meshes/Huge.glb", GridGlb(FGLTFLimits::MaxVertices, false));
    WriteFile("Meshes/HugeBody.glb", GridGlb(FGLTFLimits::MaxVertices, true));
    UStaticMesh* mesh = appLoadStaticMesh(L"Meshes.Huge");
    EXPECT_FALSE(mesh->bPlaceholder);
    EXPECT_EQ(mesh->RenderData->Vertices.size(), FGLTFLimits::MaxVertices);
    USkeletalMesh* body = appLoadSkeletalMesh(L"Meshes.HugeBody");
    EXPECT_FALSE(body->bPlaceholder);
    EXPECT_EQ(body->RenderData->Vertices.size(), FGLTFLimits::MaxVertices);

    // One vertex more, or two primitives whose triangle lists pass the
    // bound together, are refused with the mesh's name.
    std::string error;
    EXPECT_FALSE(ReadGlb(GridGlb(FGLTFLimits::MaxVertices + 1, false), error));
    EXPECT_EQ(error, "mesh 'Huge': more than 1048576 vertices");
    const std::size_t half = FGLTFLimits::MaxIndices / 2 + 3; // whole triangles, together past the bound
    const std::string bin = std::string(36, '\0') + std::string(half * 4, '\0');
    const std::string dense =
        Glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" + std::to_string(bin.size()) +
                R"(}],"bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":)" +
                std::to_string(half * 4) +
                R"(}],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
                R"({"bufferView":1,"componentType":5125,"count":)" +
                std::to_string(half) +
                R"(,"type":"SCALAR"}],"meshes":[{"name":"Dense","primitives":[{"attributes":{"POSITION":0},"indices":1},)"
                R"({"attributes":{"POSITION":0},"indices":1}]}],"nodes":[{"mesh":0}]})",
            bin);
    EXPECT_FALSE(ReadGlb(dense, error));
    EXPECT_EQ(error, "mesh 'Dense': more than 3145728 indices");
}

TEST_F(HostileAssetTest, ALongQuotedInputIsCutInTheLogAndTheReasonAfterItStays)
{
    // Regression: lines were cut at 2 KiB, so a refusal quoting a long input lost its reason.
    const std::string input(1 << 20, 'x');
    const std::string log = LoggedBy(UseScratchContent() / "cut.log", [&] {
        debugf("Warning", "Asset %s not loaded: %s", input.c_str(), "the reason at the end");
        debugf("Warning", "Text \"%s\" refused: %s", appLogQuote(input, 16).c_str(), "not UTF-8");
    });
    EXPECT_NE(log.find("Warning: Asset xxxx"), std::string::npos) << log.substr(0, 200);
    EXPECT_NE(log.find("xxx not loaded: the reason at the end\n"), std::string::npos);
    EXPECT_NE(log.find(" bytes cut ...] "), std::string::npos);
    EXPECT_LT(log.size(), 2 * MaxLogLineBytes + 200) << "each line is bounded";
    EXPECT_NE(log.find("Text \"xxxxxxxxxxxxxxxx... (1048576 bytes)\" refused: not UTF-8\n"), std::string::npos);
}
