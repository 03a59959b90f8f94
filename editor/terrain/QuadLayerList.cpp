/*
 * Turns a list of terrain layers into a block of text lines and back. The writer emits each layer
 * as a numbered record. The reader walks the text once, line by line, searching an upper-case copy
 * for keys while taking texture paths from the line as written. Its state is the declared count
 * and a pointer to the open record: the count must come before the first record, and the pointer
 * decides how the next line is read.
 */
#include "editor/terrain/QuadLayerList.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace
{
    // The text after aKey up to the next blank, or empty when aKey is not
    // in aUpper (aLine's upper-case copy).
    bool ValueAfter(const std::string& aLine, const std::string& aUpper, const char* aKey, std::string& aValue)
    {
        // The search runs on the upper-case copy, but the value is cut from aLine at the same
        // offset, so the two strings must have equal length. A key at the very end of the line
        // yields true with an empty value.
        const std::size_t at = aUpper.find(aKey);
        if (at == std::string::npos)
            return false;
        const std::size_t start = at + std::char_traits<char>::length(aKey);
        const std::size_t end = aLine.find_first_of(" \t", start);
        aValue = aLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
        return true;
    }

    bool NumberAfter(const std::string& aUpper, const char* aKey, std::int32_t& aNumber)
    {
        std::string text;
        if (!ValueAfter(aUpper, aUpper, aKey, text) || text.empty())
            return false;
        char* end = nullptr;
        // strtoll saturates on overflow, so a number too long for 64 bits still falls outside the
        // 32-bit range and is refused. Text after the digits is ignored.
        const long long value = std::strtoll(text.c_str(), &end, 10);
        if (end == text.c_str() || value < INT32_MIN || value > INT32_MAX)
            return false;
        aNumber = static_cast<std::int32_t>(value);
        return true;
    }

    // Whether aUpper starts with the words aWords, the last one ending there.
    bool StartsWithWords(const std::string& aUpper, const char* aWords)
    {
        const std::size_t length = std::char_traits<char>::length(aWords);
        if (aUpper.compare(0, length, aWords) != 0)
            return false;
        // The character after the words must not be a letter or digit. This keeps "END
        // TERRAINLAYER" from matching "END TERRAINLAYERSETUP", which would close a record too
        // early.
        return aUpper.size() == length || std::isalnum(static_cast<unsigned char>(aUpper[length])) == 0;
    }
}

std::string WriteQuadLayerList(const std::vector<FTerrainLayer>& aLayers)
{
    std::string text = "Begin TerrainLayerData\r\n";
    text += "   Count=" + std::to_string(aLayers.size()) + "\r\n";
    for (std::size_t index = 0; index < aLayers.size(); ++index)
    {
        const FTerrainLayer& layer = aLayers[index];
        const std::string path = appToUTF8(layer.TexturePath);
        text += "   Begin TerrainLayer Index=" + std::to_string(index) + " Name=" + path + "\r\n";
        // A layer without a path gets no setup block, but its Name= above is still written, empty,
        // because the reader insists on the key.
        if (!path.empty())
            text += "      Begin TerrainLayerSetup Name=" + path + "\r\n      End TerrainLayerSetup\r\n";
        text += "      AlphaMapIndex=" + std::to_string(layer.AlphaMapIndex) + "\r\n";
        text += "      Highlighted=0\r\n      Hidden=0\r\n";
        text += "      Priority=" + std::to_string(layer.Priority) + "\r\n";
        text += "   End TerrainLayer\r\n";
    }
    text += "End TerrainLayerData\r\n";
    return text;
}

bool ParseQuadLayerList(const std::string& aText, const std::string& aName, std::vector<FTerrainLayer>& aLayers,
                        std::string& aError)
{
    auto& layers = aLayers;
    layers.clear();
    // Until a Count= line is read, -1 makes the index check below refuse every record.
    std::int32_t count = -1;
    FTerrainLayer* record = nullptr;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    const auto fail = [&](const std::string& aReason) {
        aError = aName + ":" + std::to_string(lineNumber) + ": " + aReason;
        return false;
    };
    while (start < aText.size())
    {
        std::size_t end = aText.find('\n', start);
        if (end == std::string::npos)
            end = aText.size();
        std::string line = aText.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Trimming takes the carriage return off as well, so lines ending in CR LF and in LF alone
        // read the same.
        const std::size_t first = line.find_first_not_of(" \t\r");
        line = first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        std::string upper = line;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char aChar) { return static_cast<char>(std::toupper(aChar)); });
        // Inside a record only its own keys are looked at, and unknown ones such as Highlighted=
        // are passed over. Count= is not examined here, so layers cannot grow and leave record
        // pointing at freed memory.
        if (record != nullptr)
        {
            std::int32_t number = 0;
            std::string value;
            if (StartsWithWords(upper, "END TERRAINLAYER"))
                record = nullptr;
            else if (StartsWithWords(upper, "BEGIN TERRAINLAYERSETUP") && ValueAfter(line, upper, "NAME=", value))
                record->TexturePath = appFromUTF8(value);
            else if (NumberAfter(upper, "ALPHAMAPINDEX=", number))
                record->AlphaMapIndex = number;
            else if (NumberAfter(upper, "PRIORITY=", number))
                record->Priority = number;
            continue;
        }
        if (StartsWithWords(upper, "END TERRAINLAYERDATA"))
            break;
        if (StartsWithWords(upper, "BEGIN TERRAINLAYER"))
        {
            std::int32_t index = 0;
            std::string name;
            if (!NumberAfter(upper, "INDEX=", index) || !ValueAfter(line, upper, "NAME=", name))
                return fail("a layer without Index= or Name=");
            if (index < 0 || index >= count)
                return fail("layer Index=" + std::to_string(index) + " is not below Count=" + std::to_string(std::max(count, 0)));
            record = &layers[static_cast<std::size_t>(index)];
            record->TexturePath = appFromUTF8(name);
            continue;
        }
        std::int32_t number = 0;
        if (upper.find("COUNT=") != std::string::npos)
        {
            // The limit applies to the running total: Count=3 followed by Count=2 would make 5
            // layers and is refused.
            if (!NumberAfter(upper, "COUNT=", number) || number < 0 ||
                static_cast<std::size_t>(number) + layers.size() > MaxQuadLayers)
                return fail("Count= must be 0 ... " + std::to_string(MaxQuadLayers));
            layers.insert(layers.begin(), static_cast<std::size_t>(number), FTerrainLayer{});
            count = static_cast<std::int32_t>(layers.size());
        }
    }
    return true;
}

