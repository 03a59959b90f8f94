#pragma once
// A world over a content folder: the sample content, or a scratch folder a
// test fills with small fixture files. Everything is torn down after each
// case (assets reset, objects destroyed).
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnWorld.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace WorldTest
{
    class WorldFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            mWorld = ConstructObject<UWorld>();
            ASSERT_NE(mWorld, nullptr);
            mWorld->AddToRoot();
            GWorld = mWorld;
        }
        void TearDown() override
        {
            appResetAssets();
            GWorld = nullptr;
            UObject::StaticExit();
            FObjectPath::SetContentRoot({});
        }

        // A scratch content folder of this case, made the content root.
        std::filesystem::path UseScratchContent()
        {
            mScratch = ArvTest::TempPath("arv-world-test");
            std::filesystem::create_directories(mScratch);
            FObjectPath::SetContentRoot(mScratch);
            return mScratch;
        }
        void WriteFile(const std::string& aRelative, const std::string& aText) const
        {
            const std::filesystem::path file = mScratch / aRelative;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << aText;
        }
        // A flat height map of aSize x aSize samples at aSample.
        void WriteHeights(const std::string& aRelative, std::int32_t aSize, std::uint16_t aSample) const
        {
            FImageGray16 image;
            image.SizeX = image.SizeY = aSize;
            image.Samples.assign(static_cast<std::size_t>(aSize * aSize), aSample);
            std::filesystem::create_directories((mScratch / aRelative).parent_path());
            std::string error;
            ASSERT_TRUE(appSavePNGGray16File((mScratch / aRelative).string(), image, error)) << error;
        }
        // Copies a file of the sample content into the scratch folder.
        void CopySample(const std::string& aRelative) const
        {
            std::filesystem::create_directories((mScratch / aRelative).parent_path());
            std::filesystem::copy_file(std::filesystem::path(ARV_CONTENT_DIR) / aRelative, mScratch / aRelative,
                                       std::filesystem::copy_options::overwrite_existing);
        }

        UWorld* mWorld = nullptr;
        std::filesystem::path mScratch;
    };
}
