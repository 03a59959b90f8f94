// BinSection: a file of named binary blocks, the form in which the world
// export writes chunk data (".cdata": "navmesh", "terrain") and primitives
// (".primitives": vertices, indices, "bsp2", "bsp2_materials").
//
// The container is a ZIP archive (libzip), one stored entry per block, the
// entry's name the block's name, its bytes the block's bytes; entries keep
// the order their blocks were set in, and carry a fixed time stamp so that
// the same blocks always give the same file. Reading is bounded: at most
// MaxBlocks entries, each at most MaxBlockBytes, names of at most
// MaxNameBytes printable characters without "/" or "\"; anything else
// refuses the whole file with a reason. Not thread-safe; one user at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BinSection
{
public:
    // A chunk data file has two blocks and a primitives file four per
    // mesh part; 1024 leaves room for meshes of many parts.
    static constexpr std::size_t MaxBlocks = 1024;
    // 256 MiB: the vertices of a mesh of a few million triangles; a block
    // claiming more is not one the export writes.
    static constexpr std::uint64_t MaxBlockBytes = 256ull << 20;
    // Block names are identifiers such as "vertices" or a part's name.
    static constexpr std::size_t MaxNameBytes = 255;

    // The block of that name; null when absent.
    const std::string* block(std::string_view aName) const;
    // Sets a block, replacing one of that name in its place or appending.
    void setBlock(std::string_view aName, std::string aBytes);
    void delBlock(std::string_view aName);
    const std::vector<std::pair<std::string, std::string>>& blocks() const { return mBlocks; }

    // The container's bytes; nothing with a reason when libzip fails or a
    // name is not acceptable.
    std::optional<std::string> toBytes(std::string& aError) const;
    // Reads a container; nothing with a reason when it is not one or breaks
    // a bound above.
    static std::optional<BinSection> fromBytes(std::string_view aBytes, std::string& aError);

    // Written over aPath through a temporary file in its folder, so the old
    // file stays whole when this fails.
    bool save(const std::string& aPath, std::string& aError) const;
    // The file at aPath, read whole (bounded by the limits above).
    static std::optional<BinSection> load(const std::string& aPath, std::string& aError);

    static bool acceptableName(std::string_view aName);

private:
    std::vector<std::pair<std::string, std::string>> mBlocks;
};
