/*
 * Saves a quad selection as a set of images and text files named after one path, and loads each
 * part back into the actor. Saving maps points to a grid of samples by their distance from the
 * corner of the bounding box; loading rebuilds four points per quad from neighbouring samples. The
 * heights must be loaded first, because they clear the alpha words and fix the image size that
 * each alpha import checks. The alpha imports then add one byte each to the same words, in the
 * order in which the points were made.
 */
#include "editor/terrain/QuadSelectionFiles.h"

#include "editor/terrain/BmpReader.h"
#include "editor/terrain/QuadLayerList.h"
#include "editor/terrain/TerrainAccess.h"
#include "editor/terrain/TerrainQuadMath.h"
#include "editor/terrain/TerrainSelActor.h"

#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnFileWrite.h"
#include "platform/engine/UnPNG.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A saved selection's cell: it carries no terrain scale.
    constexpr float CellSize = 100.0f;
    // The inverse of CellSize. Both must change together, or saved selections would load at
    // another size.
    constexpr float CellsPerUnit = 0.01f;
    constexpr std::int32_t Block = AlphaSamplesPerVertex;
    // 8-bit weights in 16-bit samples, as an 8-bit image widens them.
    constexpr std::uint32_t WeightToSample = 257;
    // A 16-bit PNG of the largest side with room for its compression, and
    // a layer list far longer than four layers' lines.
    constexpr std::size_t MaxImageFileBytes = static_cast<std::size_t>(MaxPNGSide) * MaxPNGSide * 8 + (1u << 20);
    // ImportQuadMeshText reads under this limit too, so a mesh text may be at most 1 MiB.
    constexpr std::size_t MaxLayerFileBytes = 1u << 20;

    std::int32_t Cells(float aExtent)
    {
        // The fraction is dropped: an extent of 250 units counts as 2 cells.
        return static_cast<std::int32_t>(aExtent * CellsPerUnit);
    }

    bool ReadImage(const std::string& aPath, const char* aWhat, FQuadImage& aImage, std::string& aError)
    {
        std::string bytes;
        std::string reason;
        if (!appReadFileBytes(aPath, MaxImageFileBytes, bytes, reason))
        {
            // A file that cannot be read gets this fixed message, and the reader's own reason is
            // dropped. A decoding failure below passes its reason on.
            aError = std::string("Failed opening ") + aWhat + " " + aPath;
            return false;
        }
        if (!DecodeQuadImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), aImage, reason))
        {
            aError = aPath + ": " + reason;
            return false;
        }
        return true;
    }

}

std::string QuadSelectionFileName(const std::string& aPath, const std::string& aSuffix)
{
    constexpr std::string_view Extension = ".png";
    // The match is case-sensitive: "sel.png" with "layers.txt" gives "sellayers.txt", while
    // "sel.PNG" gives "sel.PNGlayers.txt".
    if (aPath.ends_with(Extension))
        return aPath.substr(0, aPath.size() - Extension.size()) + aSuffix;
    return aPath + aSuffix;
}

std::string QuadAlphaFileName(const std::string& aPath, std::int32_t aByte)
{
    // The first image has no number and the others count from 2: for "sel.png", bytes 0, 1 and 3
    // give "selalpha.png", "selalpha2.png" and "selalpha4.png".
    return QuadSelectionFileName(aPath, aByte == 0 ? std::string("alpha.png") : "alpha" + std::to_string(aByte + 1) + ".png");
}

bool DecodeQuadImage(const std::vector<std::uint8_t>& aBytes, FQuadImage& aImage, std::string& aError)
{
    FImageRGB16 colour;
    // The two leading letters alone choose the decoder; everything else is tried as a PNG.
    const bool bitmap = aBytes.size() >= 2 && aBytes[0] == 'B' && aBytes[1] == 'M';
    if (!(bitmap ? appDecodeBMPRGB16(aBytes, colour, aError) : appDecodePNGRGB16(aBytes, colour, aError)))
        return false;
    aImage.SizeX = colour.SizeX;
    aImage.SizeY = colour.SizeY;
    aImage.Samples.resize(colour.Samples.size() / 3);
    for (std::size_t pixel = 0; pixel < aImage.Samples.size(); ++pixel)
    {
        const double sum = static_cast<double>(colour.Samples[pixel * 3]) + colour.Samples[pixel * 3 + 1] +
                           colour.Samples[pixel * 3 + 2];
        // The factor lies slightly above one third, so truncation returns a grey value unchanged:
        // 3 x 32768 x 0.333334 is 32768.07 and gives 32768. The alpha import depends on this,
        // since being off by one would alter the low byte it reads.
        aImage.Samples[pixel] = static_cast<std::uint16_t>(std::min(sum * 0.333334, 65535.0));
    }
    return true;
}

bool ExportQuadSelection(const AARV_TerrainSelStaticMeshActor& aActor, const std::string& aPath, std::string& aError)
{
    const std::vector<FVector>& points = aActor.SelectedPoints;
    if (points.empty())
        return true;
    const FQuadBox box = FQuadBox::Of(points);
    if (Cells(box.MaxX - box.MinX) == 0 || Cells(box.MaxY - box.MinY) == 0)
        return true;
    // Samples sit on the corners of cells, hence one more than the number of cells: an extent of
    // 300 units needs 4 columns.
    const std::int32_t width = Cells(box.MaxX - box.MinX) + 1;
    const std::int32_t height = Cells(box.MaxY - box.MinY) + 1;
    // The alpha images are Block times larger on a side than the height image, so they set the
    // limit. The check precedes the allocations below.
    if (width > MaxPNGSide / Block || height > MaxPNGSide / Block)
    {
        aError = "the selection is too large to save (" + std::to_string(width) + "x" + std::to_string(height) + " cells)";
        return false;
    }
    // Samples that no point covers keep 32768, which loads back as height 0.
    FImageGray16 heights{width, height, std::vector<std::uint16_t>(static_cast<std::size_t>(width) * height, 32768)};
    std::vector<FImageGray16> alpha(AARV_TerrainSelStaticMeshActor::MaxLayers,
                                    FImageGray16{width * Block, height * Block,
                                                 std::vector<std::uint16_t>(static_cast<std::size_t>(width) * height * Block * Block, 0)});
    // With too few alpha words for the points, the alpha images are still written, but filled with
    // zero.
    const bool withAlpha = aActor.SelectedAlpha.size() >= points.size() * AARV_TerrainSelStaticMeshActor::AlphaWordsPerPoint;
    for (std::size_t index = 0; index < points.size(); ++index)
    {
        const std::int32_t col = Cells(points[index].X - box.MinX);
        const std::int32_t row = Cells(points[index].Y - box.MinY);
        if (col < 0 || row < 0 || col >= width || row >= height)
            continue;
        // Height 0 is stored as 32768, so a point at Z -100 becomes 32668. Quads share corners,
        // and when several points fall on one sample the last one stays.
        heights.Samples[static_cast<std::size_t>(row) * width + col] =
            static_cast<std::uint16_t>(std::clamp(std::trunc(points[index].Z + 32768.0f), 0.0f, 65535.0f));
        if (!withAlpha)
            continue;
        for (std::int32_t r = 0; r < Block; ++r)
            for (std::int32_t c = 0; c < Block; ++c)
            {
                const std::uint32_t word =
                    aActor.SelectedAlpha[index * AARV_TerrainSelStaticMeshActor::AlphaWordsPerPoint + static_cast<std::size_t>(r * Block + c)];
                // Each cell owns a Block x Block square of the image. With width 4 and Block 4,
                // row 1, r 2, col 3, c 1 is (4 + 2) * 16 + 12 + 1 = 109.
                const std::size_t sample = static_cast<std::size_t>(Block * row + r) * static_cast<std::size_t>(width * Block) +
                                           static_cast<std::size_t>(Block * col + c);
                // Byte k of the word is the weight of layer k, lowest byte first. For the word
                // 0x0000FF80, image 0 gets 128 * 257 = 32896 and image 1 gets 255 * 257 = 65535.
                for (std::size_t k = 0; k < alpha.size(); ++k)
                    alpha[k].Samples[sample] = static_cast<std::uint16_t>(((word >> (8 * k)) & 0xff) * WeightToSample);
            }
    }
    // The files are written one after another and the first failure ends the export; those already
    // written stay on disk.
    if (!appSavePNGGray16File(aPath, heights, aError))
        return false;
    for (std::size_t k = 0; k < alpha.size(); ++k)
        if (!appSavePNGGray16File(QuadAlphaFileName(aPath, static_cast<std::int32_t>(k)), alpha[k], aError))
            return false;
    if (!appSaveFileReplacing(QuadSelectionFileName(aPath, "layers.txt"), WriteQuadLayerList(aActor.SelectedLayers), aError))
        return false;
    return appSaveFileReplacing(QuadSelectionFileName(aPath, ".txt"), appToUTF8(aActor.MeshText), aError);
}

bool ImportQuadHeights(AARV_TerrainSelStaticMeshActor& aActor, const std::string& aPath, std::string& aError)
{
    aActor.Location = FVector();
    FQuadImage image;
    if (!ReadImage(aPath, "layer map", image, aError))
        return false;
    const auto sample = [&image](std::int32_t aX, std::int32_t aY) {
        return static_cast<float>(image.Samples[static_cast<std::size_t>(aY) * image.SizeX + aX]) - 32768.0f;
    };
    aActor.SelectedPoints.clear();
    // A load starts afresh: alpha words of an earlier selection would be
    // ORed into the loaded ones.
    aActor.SelectedAlpha.clear();
    // Four neighbouring samples make one quad, so a 4 x 3 image gives 3 x 2 quads and 24 points.
    // An image with a side of 1 gives none.
    for (std::int32_t r = 0; r + 1 < image.SizeY; ++r)
        for (std::int32_t c = 0; c + 1 < image.SizeX; ++c)
        {
            const float x0 = CellSize * static_cast<float>(c);
            const float x1 = CellSize * static_cast<float>(c + 1);
            const float y0 = CellSize * static_cast<float>(r);
            const float y1 = CellSize * static_cast<float>(r + 1);
            // The order of the corners matters: ImportQuadAlpha reads its blocks in this same
            // order to pair them with the points.
            aActor.SelectedPoints.push_back({x0, y1, sample(c, r + 1)});
            aActor.SelectedPoints.push_back({x0, y0, sample(c, r)});
            aActor.SelectedPoints.push_back({x1, y1, sample(c + 1, r + 1)});
            aActor.SelectedPoints.push_back({x1, y0, sample(c + 1, r)});
        }
    aActor.RebuildWithSourceScale();
    aActor.CopyCenter = AARV_TerrainSelStaticMeshActor::PointsCentre(aActor.SelectedPoints);
    // The points keep coordinates counted from the image's corner; only the actor is moved, by the
    // negated centre.
    aActor.Location = FVector(-aActor.CopyCenter.X, -aActor.CopyCenter.Y, -aActor.CopyCenter.Z);
    return true;
}

bool ImportQuadAlpha(AARV_TerrainSelStaticMeshActor& aActor, const std::string& aPath, std::int32_t aByte,
                     std::string& aError)
{
    FQuadImage image;
    if (!ReadImage(aPath, "alpha map", image, aError))
        return false;
    const FQuadBox box = FQuadBox::Of(aActor.SelectedPoints);
    // The image must have one block per corner of the grid: points spanning 300 units need 3 * 4 +
    // 4 = 16 samples a side. The check also keeps the reads below inside the image.
    if (aByte < 0 || aByte >= static_cast<std::int32_t>(AARV_TerrainSelStaticMeshActor::MaxLayers) ||
        image.SizeX != Cells(box.MaxX - box.MinX) * Block + Block || image.SizeY != Cells(box.MaxY - box.MinY) * Block + Block)
    {
        aError = "Failed opening alpha map " + aPath;
        return false;
    }
    const auto shift = static_cast<std::uint32_t>(8 * aByte);
    // Runs on through all quads, so that each call to take fills the words of the next point.
    std::size_t word = 0;
    const auto take = [&](std::int32_t aX, std::int32_t aY) {
        for (std::int32_t r = 0; r < Block; ++r)
            for (std::int32_t c = 0; c < Block; ++c, ++word)
            {
                // Only the low byte counts. A weight saved as w * 257 has w in both bytes, so
                // 32896 gives back 128.
                const std::uint32_t value =
                    static_cast<std::uint32_t>(image.Samples[static_cast<std::size_t>(aY + r) * image.SizeX + aX + c] & 0xff)
                    << shift;
                // The first alpha image after a height import finds no words and appends them;
                // later ones OR their byte into those words. Loading a second image for the same
                // byte would mix the bits of both.
                if (word < aActor.SelectedAlpha.size())
                    aActor.SelectedAlpha[word] |= value;
                else
                    aActor.SelectedAlpha.push_back(value);
            }
    };
    // Stops one block short of the edge because each quad also reads the block after its own: 16
    // samples give x0 = 0, 4 and 8, three quads.
    for (std::int32_t y0 = 0; y0 < image.SizeY - Block; y0 += Block)
        for (std::int32_t x0 = 0; x0 < image.SizeX - Block; x0 += Block)
        {
            take(x0, y0 + Block);
            take(x0, y0);
            take(x0 + Block, y0 + Block);
            take(x0 + Block, y0);
        }
    return true;
}

bool ImportQuadLayers(AARV_TerrainSelStaticMeshActor& aActor, const std::string& aPath, std::string& aError)
{
    // The list itself, or the one beside a height image.
    const std::string file = aPath.ends_with(".png") ? QuadSelectionFileName(aPath, "layers.txt") : aPath;
    std::string text;
    if (!appReadFileBytes(file, MaxLayerFileBytes, text, aError))
    {
        aError = file + ": " + aError;
        return false;
    }
    if (!ParseQuadLayerList(text, file, aActor.SelectedLayers, aError))
        return false;
    // Reached only when the whole list was accepted. After a refused line the layers read so far
    // stay in the actor, but their textures are not loaded here.
    for (FTerrainLayer& layer : aActor.SelectedLayers)
        if (!layer.TexturePath.empty())
            layer.Texture = appLoadWorldTexture(layer.TexturePath);
    return true;
}

bool ImportQuadMeshText(AARV_TerrainSelStaticMeshActor& aActor, const std::string& aPath, std::string& aError)
{
    std::string text;
    if (!appReadFileBytes(aPath, MaxLayerFileBytes, text, aError))
    {
        aError = aPath + ": " + aError;
        return false;
    }
    // The text is stored without being parsed, and the old one is replaced only once the file has
    // been read.
    aActor.MeshText = appFromUTF8(text);
    return true;
}
