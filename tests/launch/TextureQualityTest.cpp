// The options window's texture quality acts at start-up: a lower setting
// loads the world's textures with fewer top mips.
#include "input/SystemOption.h"
#include "input/SystemOptionManager.h"
#include "launch/ARVGameHooks.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnTextureLOD.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    namespace fs = std::filesystem;

    // The test changes process-wide state (the content root, the options,
    // the texture groups): each goes back as it was, so the tests that run
    // after it in the same process see the program's own.
    class TextureQuality : public ::testing::Test
    {
    protected:
        void SetUp() override { mSavedGroups = FTextureLODSettings::Get(); }
        void TearDown() override
        {
            FTextureLODSettings::SetOverride(nullptr);
            FTextureLODSettings::Get() = mSavedGroups;
            SystemOptionManager::destroyInstance();
            // No root of its own: the next program's BASEDIR decides again.
            FObjectPath::SetContentRoot({});
            fs::remove_all(mRoot);
        }

        const fs::path mRoot = ArvTest::TempPath("arv_texture_quality");
        FTextureLODSettings mSavedGroups;
    };
}

TEST_F(TextureQuality, ALowerSettingLoadsSmallerMipsOfTheWorldsTexturesOnly)
{
    // Regression: "Texture quality ... takes effect at the next start", and
    // nothing applied it.
    const fs::path& root = mRoot;
    fs::remove_all(root);
    for (const char* copy : {"Textures/World/High.png", "Textures/World/Low.png", "Characters/Low.png"})
    {
        fs::create_directories((root / copy).parent_path());
        fs::copy_file(fs::path(ARV_CONTENT_DIR) / "Textures/World/Rock.png", root / copy);
    }
    FObjectPath::SetContentRoot(root);
    SystemOptionManager& options = SystemOptionManager::GetInstance();
    options.registerDefaultCreators();
    options.loadOptionGroups(std::string(ARV_CONTENT_DIR) + "/XML/SystemOptions.xml");
    const DRX::RefCountedObj<SystemOptionEnum> quality = options.findOptionAs<SystemOptionEnum>(L"video", L"tqGlobal");
    ASSERT_TRUE(quality);
    FConfigCacheIni config;
    config.LoadText(L"Quality.ini", "[TextureLODSettings]\n"
                                    "TEXTUREGROUP_World=(MinLODSize=8,MaxLODSize=4096,LODBias=0)\n"
                                    "TEXTUREGROUP_Character=(MinLODSize=1,MaxLODSize=4096,LODBias=0)\n");
    FTextureLODSettings::SetOverride(&ARVApplyTextureQuality);

    struct Case
    {
        int mQuality;
        const wchar_t* mPath;
        std::int32_t mSize;
    };
    const Case cases[] = {
        {1, L"Textures.World.High", 64}, // "High": bias 0
        {3, L"Textures.World.Low", 16},  // "Low": bias 2
        {3, L"Characters.Low", 64},      // characters keep bias 0 under a global setting
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mQuality);
        quality->propose(c.mQuality);
        quality->apply();
        FTextureLODSettings::Get().Initialize(config, L"Quality.ini");
        const UTexture2D* texture = appLoadWorldTexture(c.mPath);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetSizeX(), c.mSize);
        EXPECT_EQ(texture->GetSizeY(), c.mSize);
    }
    // Never below the group's minimum size.
    FTextureLODGroup world = FTextureLODSettings::Get().GetGroup(TEXTUREGROUP_World);
    world.LODBias = 10;
    FTextureLODSettings::Get().SetGroup(TEXTUREGROUP_World, world);
    EXPECT_EQ(FTextureLODSettings::Get().MipsToDrop(TEXTUREGROUP_World, 64, 32), 3);
}
