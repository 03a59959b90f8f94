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
    // A glTF binary of aJson and, when given, a binary chunk of aBin.
    inline std::string Glb(std::string aJson, std::string aBin = {})
    {
        while (aJson.size() % 4 != 0)
            aJson += ' ';
        while (aBin.size() % 4 != 0)
            aBin += '\0';
        std::string glb = "glTF";
        const auto put = [&glb](std::size_t aValue) {
            for (int shift = 0; shift < 32; shift += 8)
                glb += static_cast<char>((aValue >> shift) & 0xFF);
        };
        put(2);
        put(12 + 8 + aJson.size() + (aBin.empty() ? 0 : 8 + aBin.size()));
        put(aJson.size());
        glb += "JSON" + aJson;
        if (!aBin.empty())
        {
            put(aBin.size());
            glb += std::string("BIN\0", 4) + aBin;
        }
        return glb;
    }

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
