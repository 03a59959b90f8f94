/*
 * Builds small solid-colour JPEGs in memory with libjpeg and checks them at two levels: decoded
 * directly by appDecodeJPEG, and loaded through a CEGUI scheme that also names a font. The scheme
 * test writes its files to a temporary folder, registers that folder as the package ARV_UI, and
 * follows the path from scheme file to recorded canvas draws. The CEGUI system, the package
 * folders and the recording back end are reached globally, so that test drops old recordings
 * before it draws and takes the rest down at its end.
 */
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnJPEG.h"
#include "platform/engine/UnTexture.h"
#include "ui/render/UE3Renderer.h"
#include "ui/render/UE3Texture.h"
#include "ui/resources/ARVResourceProvider.h"

#include <CEGUI/CEGUI.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <jpeglib.h>
#include <unistd.h>

namespace
{
    // A solid aSide x aSide JPEG of one colour, written with libjpeg.
    std::vector<std::uint8_t> SolidJPEG(int aSide, std::uint8_t aRed, std::uint8_t aGreen, std::uint8_t aBlue)
    {
        jpeg_compress_struct info{};
        jpeg_error_mgr error{};
        // The standard libjpeg error manager ends the process on a fatal error, so this helper has
        // no failure result. It is set before jpeg_create_compress, which may already report
        // through it.
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
        // Given a null buffer and size 0, libjpeg allocates and grows the output itself. Both
        // variables are final only after jpeg_finish_compress, and the buffer is then the caller's
        // to free.
        jpeg_mem_dest(&info, &bytes, &size);
        info.image_width = static_cast<JDIMENSION>(aSide);
        info.image_height = static_cast<JDIMENSION>(aSide);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so that is set first; the quality comes after,
        // because the defaults would overwrite it.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 95, TRUE);
        jpeg_start_compress(&info, TRUE);
        // One row serves for the whole image, as every line is the same: a side of 16 needs 48
        // bytes.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(aSide) * 3);
        for (int x = 0; x < aSide; ++x)
        {
            row[static_cast<std::size_t>(x) * 3] = aRed;
            row[static_cast<std::size_t>(x) * 3 + 1] = aGreen;
            row[static_cast<std::size_t>(x) * 3 + 2] = aBlue;
        }
        // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop.
        while (info.next_scanline < info.image_height)
        {
            JSAMPROW line = row.data();
            jpeg_write_scanlines(&info, &line, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        // Copied before the free below; jpeg_destroy_compress does not release a buffer made by
        // jpeg_mem_dest.
        std::vector<std::uint8_t> file(bytes, bytes + size);
        std::free(bytes);
        return file;
    }

    void Write(const std::filesystem::path& aPath, const std::string& aText)
    {
        // The unnamed stream is closed at the end of the statement, so the file is complete when
        // Write returns.
        std::ofstream(aPath, std::ios::binary) << aText;
    }
}

TEST(ImageFormats, AJPEGDecodesToOpaqueRGBAAndABrokenOneGivesAReason)
{
    FImageRGBA8 image;
    std::string error;
    ASSERT_TRUE(appDecodeJPEG(SolidJPEG(16, 200, 40, 10), image, error)) << error;
    EXPECT_EQ(image.SizeX, 16);
    EXPECT_EQ(image.SizeY, 16);
    ASSERT_EQ(image.Pixels.size(), 16u * 16u * 4u);
    // JPEG is lossy, so the colours get a tolerance of 4. Alpha is not stored in the file and must
    // be exactly 255.
    EXPECT_NEAR(image.Pixels[0], 200, 4);
    EXPECT_NEAR(image.Pixels[1], 40, 4);
    EXPECT_NEAR(image.Pixels[2], 10, 4);
    EXPECT_EQ(image.Pixels[3], 255);

    std::vector<std::uint8_t> cut = SolidJPEG(16, 1, 2, 3);
    // Forty bytes keep the opening JPEG marker but end long before any pixel data, so the decoder
    // starts and then runs out. The three letters below fail at the marker itself, hence the fixed
    // message.
    cut.resize(40);
    EXPECT_FALSE(appDecodeJPEG(cut, image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(appDecodeJPEG({'P', 'N', 'G'}, image, error));
    EXPECT_EQ(error, "not a JPEG file");
}

// A scheme naming an OpenType font failed (the font group filed only .font and .ttf) and a .jpg image drew nothing.
TEST(ImageFormats, AnOpenTypeFontAndAJPEGImageInASchemeLoadAndDraw)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("arv_formats_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> jpeg = SolidJPEG(8, 0, 0, 255);
    std::ofstream(folder / "Photo.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                                 static_cast<std::streamsize>(jpeg.size()));
    Write(folder / "Photo.imageset", "<?xml version=\"1.0\" ?><Imageset version=\"2\" name=\"Photo\" "
                                     "imagefile=\"Photo.jpg\"><Image name=\"All\" xPos=\"0\" yPos=\"0\" "
                                     "width=\"8\" height=\"8\" /></Imageset>");
    Write(folder / "Formats.scheme", "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"Formats\">"
                                     "<Imageset filename=\"Photo.imageset\" /><Font filename=\"Jura-13.font\" />"
                                     "</GUIScheme>");
    appRegisterPackageFolder(L"ARV_UI", folder.string());
    // Two roots: the temporary folder has the scheme, imageset and picture, the data folder has
    // Jura-13.font.
    CEGUI::ARVResourceProvider provider(
        std::vector<std::wstring>{folder.wstring(), (std::filesystem::path(ARV_CEGUI_DATA_DIR) / "fonts").wstring()});
    CEGUI::UE3Renderer renderer;
    CEGUI::System::create(renderer, &provider, nullptr, nullptr, nullptr, "", "/dev/null");
    // The scheme's entries name no resource group, so these defaults must stand before it is
    // loaded.
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("imageset");
    CEGUI::Font::setDefaultResourceGroup("font");
    CEGUI::Scheme::setDefaultResourceGroup("scheme");
    std::string failure;
    try
    {
        CEGUI::SchemeManager::getSingleton().createFromFile("Formats.scheme");
    }
    catch (const CEGUI::Exception& aError)
    {
        // Kept as text so that a failed load shows the loader's own reason in the test output.
        failure = aError.getMessage().c_str();
    }
    EXPECT_EQ(failure, "");
    ASSERT_TRUE(CEGUI::FontManager::getSingleton().isDefined("Jura-13"));
    ASSERT_TRUE(CEGUI::ImageManager::getSingleton().isDefined("Photo/All"));
    CEGUI::Font& font = CEGUI::FontManager::getSingleton().get("Jura-13");
    const CEGUI::Image& photo = CEGUI::ImageManager::getSingleton().get("Photo/All");
    ASSERT_TRUE(renderer.isTextureDefined("Photo"));
    const auto* photoTexture = static_cast<const CEGUI::UE3Texture*>(&renderer.getTexture("Photo"));
    ASSERT_NE(photoTexture->getTexture(), nullptr) << "the JPEG loaded";
    EXPECT_EQ(photoTexture->getSize(), CEGUI::Sizef(8, 8));
    EXPECT_GT(font.getTextAdvance("Options"), 20.0f);

    // Throws away whatever was recorded earlier, so the count below covers this block alone.
    GetRecordingCanvasBackEnd().Take();
    FRenderTarget target{800, 600, nullptr, "Viewport"};
    {
        FCanvas canvas(&target);
        renderer.setCanvas(&canvas);
        CEGUI::GeometryBuffer& buffer = renderer.createGeometryBuffer();
        buffer.setClippingActive(false);
        photo.render(buffer, CEGUI::Rectf(10, 10, 18, 18), nullptr, CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)));
        font.drawText(buffer, "Ab", CEGUI::Vector2f(30, 10), nullptr, CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)));
        buffer.draw();
        // The renderer must let go of the canvas before the scope ends and the canvas dies.
        renderer.setCanvas(nullptr);
        renderer.destroyGeometryBuffer(buffer);
    }
    FlushRenderingCommands();
    const std::vector<FRecordedDraw> draws = GetRecordingCanvasBackEnd().Take();
    // One draw for each texture: the picture is one quad of two triangles, 6 vertices, and the two
    // glyphs of "Ab" make 12 from the font's page.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Texture, "ARV_UI.Photo.jpg");
    EXPECT_EQ(draws[0].VertexCount, 6u);
    // rfind from position 0 is a prefix test; the rest of the page's name is left open.
    EXPECT_EQ(draws[1].Texture.rfind("Transient.CEGUIFontPage", 0), 0u) << draws[1].Texture;
    EXPECT_EQ(draws[1].VertexCount, 12u) << "two glyphs";

    // The system goes first, while the renderer and provider it was given, both locals of this
    // test, still exist.
    CEGUI::System::destroy();
    appClearPackageFolders();
    std::filesystem::remove_all(folder);
}
