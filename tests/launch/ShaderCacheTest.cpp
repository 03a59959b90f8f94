/*
 * Checks two kinds of keys: the one under which the shader cache stores compiled shaders, and the
 * one a terrain material takes from its selected layers. The cache tests put a fake compiler
 * behind GShaderCompiler and count its calls, which tells a stored answer from a fresh
 * compilation. Their fixture resets the global switches and counters before a test runs. The
 * terrain tests install the key update hook, build resources over a three-layer terrain and
 * compare keys before and after a change.
 */
#include "common/DRXProfiler.h"
#include "launch/ARVShaderCache.h"
#include "launch/TerrainMaterialKey.h"
#include "platform/engine/UnTerrain.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
    int GCompilations = 0;

    // Fails when the environment defines FAIL; the code names what it compiled.
    bool FakeCompiler(const std::wstring&, const std::string& aFunctionName, FShaderTarget aTarget,
                      const FShaderCompilerEnvironment& aEnvironment, FShaderCompilerOutput& aOutput)
    {
        // Counted before the FAIL check, so that a failed attempt shows up in the count too.
        ++GCompilations;
        if (aEnvironment.Definitions.count("FAIL") != 0)
            return false;
        aOutput.Code.assign(aFunctionName.begin(), aFunctionName.end());
        // The trailing count makes successive compilations differ: "Main" is followed by byte 1
        // the first time and byte 2 the second. Equal code therefore means that a stored output
        // came back, not that the shader was compiled again.
        aOutput.Code.push_back(static_cast<std::uint8_t>(GCompilations));
        aOutput.ParameterMap["Tint"] = {3, 1};
        aOutput.Target = aTarget;
        return true;
    }

    // Lets a test choose the environment a shader compiles with. Changing mEnvironment between two
    // requests changes the cache key while the type's address stays the same.
    class TestShaderType : public FShaderType
    {
    public:
        TestShaderType() : FShaderType("TestShader", L"TestShader.usf", "Main", SF_Pixel) {}
        void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& aEnvironment) override
        {
            // Replaces the whole environment instead of adding to it, so whatever the caller had
            // put in before this call is dropped.
            aEnvironment = mEnvironment;
        }
        FShaderCompilerEnvironment mEnvironment;
    };

    class ShaderCacheTest : public ::testing::Test
    {
    protected:
        // Shader types live as long as the process, as the engine's do: their
        // identity is part of the key, and a reused address would hit an
        // earlier test's entry.
        static TestShaderType& NewType()
        {
            // A deque leaves its elements in place when it grows at the end. A vector could move
            // them, which would break the references handed out and change the addresses that go
            // into the keys.
            static std::deque<TestShaderType> types;
            return types.emplace_back();
        }

        void SetUp() override
        {
            GCompilations = 0;
            GShaderCompiler = &FakeCompiler;
            // This switch is part of the key, and one of the cases below turns it on.
            GSupportsDepthTextures = false;
            DRX::ShaderCacheCounters::Clear();
        }
        void TearDown() override { GShaderCompiler = nullptr; }
    };
}

TEST_F(ShaderCacheTest, KeyTextHoldsEveryInputInOrder)
{
    TestShaderType type;
    FShaderCompilerEnvironment environment;
    // B is given before A, yet the key lists A first: definitions appear sorted by name. The
    // compiler flags keep the order they are given in, 7 before 3.
    environment.Definitions = {{"B", "2"}, {"A", "1"}};
    environment.CompilerFlags = {7, 3};
    environment.IncludeFiles["Material.usf"] = "material code";
    const std::string identity = [&] {
        char text[32];
        // The key ends with the type's address in lower-case hexadecimal without a prefix, so the
        // expected text has to be put together at run time.
        std::snprintf(text, sizeof(text), "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&type)));
        return std::string(text);
    }();

    // An absent include file leaves a fixed line in its place. Here the material code is present
    // and the vertex factory is not; the second check below has it the other way round.
    EXPECT_EQ(ARVShaderCache::BuildKeyText(type, {1, 2}, environment),
              "TestShader.usf\r\nMain\r\n1\r\n2\r\nA\t1\r\nB\t2\r\n7\r\n3\r\nmaterial code\r\n"
              "NO VERTEXT FACTORY FILE SHADER CODE!\r\n" + identity + "\r\n");
    GSupportsDepthTextures = true;
    environment.IncludeFiles = {{"VertexFactory.usf", "factory"}};
    EXPECT_EQ(ARVShaderCache::BuildKeyText(type, {0, 0}, environment),
              "TestShader.usf\r\nMain\r\n0\r\n0\r\nA\t1\r\nB\t2\r\n7\r\n3\r\nSUPPORTS_DEPTH_TEXTURES\r\n"
              "NO MATERIAL SHADER CODE!\r\nfactory\r\n" + identity + "\r\n");

    EXPECT_EQ(ARVShaderCache::CacheKey(""), "d41d8cd98f00b204e9800998ecf8427e");
}

// Regression: a key cut at the first zero byte served one request another's shader.
TEST_F(ShaderCacheTest, KeyCountsBytesBehindAZero)
{
    // The length of 8 is needed: built from the literal alone, both strings would end at the zero
    // byte as "same" and be equal.
    EXPECT_NE(ARVShaderCache::CacheKey(std::string("same\0one", 8)), ARVShaderCache::CacheKey(std::string("same\0two", 8)));
}

TEST_F(ShaderCacheTest, SecondIdenticalRequestIsAHit)
{
    TestShaderType& type = NewType();
    type.mEnvironment.Definitions["QUALITY"] = "1";
    FShaderCompilerOutput first;
    ASSERT_TRUE(ARVShaderCache::CompileShaderCached(type, SP_PCD3D_SM3, first));
    FShaderCompilerOutput second;
    ASSERT_TRUE(ARVShaderCache::CompileShaderCached(type, SP_PCD3D_SM3, second));
    EXPECT_EQ(GCompilations, 1);
    EXPECT_EQ(second.Code, first.Code);
    EXPECT_EQ(second.ParameterMap, first.ParameterMap);
    EXPECT_EQ(DRX::ShaderCacheCounters::Hits(), 1u);
    EXPECT_EQ(DRX::ShaderCacheCounters::Misses(), 1u);

    // Installed as the engine's path, the cache answers the engine.
    GCompileShaderType = &ARVShaderCache::CompileShaderCached;
    // Same type, platform and environment as before, so the entry stored by the first request must
    // answer and the count stays at 1.
    FShaderCompilerOutput third;
    EXPECT_TRUE(CompileShaderType(type, SP_PCD3D_SM3, third));
    // The hook is process-wide and the fixture does not reset it, so it is taken out here.
    GCompileShaderType = nullptr;
    EXPECT_EQ(GCompilations, 1);
    EXPECT_EQ(third.Code, first.Code);
}

// Each case asks twice with the same type and changes one input in between. The address in the key
// is the same both times, so only the changed input can cause the second compilation.
TEST_F(ShaderCacheTest, RequestsThatDifferInOneInputCompileEach)
{
    struct Case
    {
        const char* what;
        void (*change)(TestShaderType&);
    } cases[] = {
        {"definition value", [](TestShaderType& aType) { aType.mEnvironment.Definitions["QUALITY"] = "2"; }},
        {"compiler flag", [](TestShaderType& aType) { aType.mEnvironment.CompilerFlags.push_back(4); }},
        {"depth textures", [](TestShaderType&) { GSupportsDepthTextures = true; }},
        {"material code", [](TestShaderType& aType) { aType.mEnvironment.IncludeFiles["Material.usf"] = "x"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fixture runs this once per test, but each case needs its counts back at zero and the
        // depth texture switch off.
        SetUp();
        TestShaderType& type = NewType();
        type.mEnvironment.Definitions["QUALITY"] = "1";
        FShaderCompilerOutput output;
        ASSERT_TRUE(ARVShaderCache::CompileShaderCached(type, SP_PCD3D_SM3, output));
        c.change(type);
        ASSERT_TRUE(ARVShaderCache::CompileShaderCached(type, SP_PCD3D_SM3, output));
        EXPECT_EQ(GCompilations, 2);
        EXPECT_EQ(DRX::ShaderCacheCounters::Hits(), 0u);
    }
}

// Regression: the cache counted into a pair of its own while the profiler's
// frame step cleared another pair that nothing counted.
TEST_F(ShaderCacheTest, TheProfilersFrameStepClearsWhatTheCacheCounts)
{
    TestShaderType& type = NewType();
    FShaderCompilerOutput output;
    ASSERT_TRUE(ARVShaderCache::CompileShaderCached(type, SP_PCD3D_SM3, output));
    ASSERT_TRUE(ARVShaderCache::CompileShaderCached(type, SP_PCD3D_SM3, output));
    EXPECT_EQ(DRX::ShaderCacheCounters::Hits(), 1u);
    EXPECT_EQ(DRX::ShaderCacheCounters::Misses(), 1u);
    // Up to the next report frame, which clears them.
    do
        DRX::Profiler::FrameStep();
    while (DRX::Profiler::FrameCounter() % 1000 != 1);
    // The loop ends with the counter at a value such as 1 or 1001, just behind a report frame. It
    // steps before it tests, because the counter may already stand at such a value without a clear
    // having followed the two requests.
    EXPECT_EQ(DRX::ShaderCacheCounters::Hits(), 0u);
    EXPECT_EQ(DRX::ShaderCacheCounters::Misses(), 0u);
}

TEST_F(ShaderCacheTest, FailedCompilationIsNotStored)
{
    TestShaderType& type = NewType();
    type.mEnvironment.Definitions["FAIL"] = "1";
    FShaderCompilerOutput output;
    EXPECT_FALSE(ARVShaderCache::CompileShaderCached(type, SP_PCD3D_SM3, output));
    EXPECT_FALSE(ARVShaderCache::CompileShaderCached(type, SP_PCD3D_SM3, output));
    // Two equal requests reach the compiler twice, and each counts as a miss.
    EXPECT_EQ(GCompilations, 2);
    EXPECT_EQ(DRX::ShaderCacheCounters::Misses(), 2u);

    GShaderCompiler = nullptr;
    // Without FAIL the environment is one the fake would accept, so the absent compiler is the
    // only reason left for the failure.
    type.mEnvironment.Definitions.clear();
    EXPECT_FALSE(ARVShaderCache::CompileShaderCached(type, SP_PCD3D_SM3, output)) << "no compiler at all";
}

namespace
{
    class TerrainKeyTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            GUpdateTerrainMaterialKey = &TerrainMaterialKey::Update;
            mTerrain = ConstructObject<ATerrain>();
            mTerrain->Layers.resize(3);
            // The ids differ in their first part, 1 to 3, so no two layers look alike to the key.
            for (std::uint32_t i = 0; i < 3; ++i)
                mTerrain->Layers[i].WeightMapId = {i + 1, 0, 0, 9};
        }
        void TearDown() override
        {
            GUpdateTerrainMaterialKey = nullptr;
            UObject::StaticExit();
        }
        std::string KeyOf(std::uint64_t aMask, std::int32_t aBits)
        {
            // A new resource for each call, so the key comes from the terrain as it is now and not
            // from an earlier call.
            return FTerrainMaterialResource(mTerrain, {aMask, aBits}).GetMaterialKey();
        }

        ATerrain* mTerrain = nullptr;
    };
}

TEST_F(TerrainKeyTest, KeyFollowsTheSelectedLayersOnly)
{
    const std::string key = KeyOf(0b011, 3);
    ASSERT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(KeyOf(0b011, 3), key) << "same setup, same key";
    // With a count of 3 only bits 0 to 2 matter: 0b1011 loses bit 3 and selects the same two
    // layers as 0b011.
    EXPECT_EQ(KeyOf(0b1011, 3), key) << "bits beyond the count do not count";
    EXPECT_NE(KeyOf(0b111, 3), key);
    EXPECT_NE(KeyOf(0b011, 4), key) << "the bit count is part of the key";

    mTerrain->Layers[2].Setup.MappingScale = 8.0f; // unselected layer
    EXPECT_EQ(KeyOf(0b011, 3), key);
    mTerrain->Layers[1].Setup.MappingScale = 8.0f;
    EXPECT_NE(KeyOf(0b011, 3), key);
    // The scale goes back first, so that the changed weight map id alone makes the key differ.
    mTerrain->Layers[1].Setup.MappingScale = 1.0f;
    mTerrain->Layers[0].WeightMapId.D = 10;
    EXPECT_NE(KeyOf(0b011, 3), key);
}

TEST_F(TerrainKeyTest, UpdatesOnTerrainChangeAndKeepsTheKeyWithoutOne)
{
    // Without a terrain there are no layers to build a key from, and PostCheckLayers must leave an
    // existing key alone.
    FTerrainMaterialResource resource(nullptr, {0b1, 1});
    EXPECT_EQ(resource.GetMaterialKey(), "");
    resource.SetMaterialKey("previous");
    resource.PostCheckLayers();
    EXPECT_EQ(resource.GetMaterialKey(), "previous");

    // Setting the terrain is enough to replace "previous" with a computed key; no separate update
    // call is needed.
    resource.SetTerrain(mTerrain);
    const std::string key = resource.GetMaterialKey();
    EXPECT_EQ(key.size(), 32u);
    mTerrain->Layers[0].Setup.MappingType = 2;
    resource.PostCheckLayers();
    EXPECT_NE(resource.GetMaterialKey(), key) << "the layer data is refreshed first";

    // Layers past the 64 a mask can select count as unselected.
    mTerrain->Layers.resize(70);
    // The mask has 64 bits, the count claims 80 and the terrain has 70 layers, so layers 64 to 69
    // have no bit to read. Shifting a 64-bit value by 64 or more is undefined in C++, so the mask
    // must not be tested that way for them.
    FTerrainMaterialResource wide(mTerrain, {~std::uint64_t{0}, 80});
    EXPECT_EQ(wide.GetMaterialKey().size(), 32u);
}
