// The world browser's request: one line of "|"-separated fields in
// "worldbrowser.txt", which the outside tool writes before it starts the
// editor with a batch switch. The file lives in the user's own Temp folder
// (<USERDIR>/Temp, made 0700): a shared temporary folder would let another
// account plant a request.
//
// Header requests ("WB-UNREAL|<mode>|...", marker and mode any case):
//   edit:      folder | ignored | map | then records file | -w | -n | -e | -s
//   buildship: folder | map with its extension
//   create:    folder | prefix | then pairs X | Y
// Range requests: folder | prefix | map | min X | max X | min Y | max Y.
//
// The request names files only inside the map folder: a folder is a map
// folder under MapPath ("ChunkedSample", "Maps/ChunkedSample", "\" or "/"),
// a map or file one name of letters, digits, '_' and '-'. A field past its
// length limit, a name refused, an index outside the chunk grid, or a create
// request of more than MaxCreateCells cells refuses the whole request with a
// reason. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>
#include <string>
#include <vector>

struct FWorldBrowserLimits
{
    // Far more than a request of a few hundred chunk records at their
    // longest fields; the line is read whole.
    static constexpr std::size_t MaxFileBytes = 256u * 1024u;
    static constexpr std::size_t MaxField = 259;
    static constexpr std::size_t MaxFolderField = 519;
    static constexpr std::size_t MaxEdgeField = 7;
    // A create request makes at most this many chunk maps: a persistent map
    // declares at most FMapLimits::MaxStreamingLevels, so a world never has
    // more chunks than that.
    static constexpr std::size_t MaxCreateCells = 1024;
};

enum class EWorldBrowserMode
{
    Edit,
    BuildShip,
    Create,
    Range,
};

struct FWorldBrowserChunk
{
    FString PackageName; // the map name in the folder ("Maps/W/W-00010002")
    std::int16_t X = 0;
    std::int16_t Y = 0;
    bool bWest = false;
    bool bNorth = false;
    bool bEast = false;
    bool bSouth = false;
};

struct FWorldBrowserRequest
{
    EWorldBrowserMode Mode = EWorldBrowserMode::Range;
    FString Folder;   // a map folder: "Maps/ChunkedSample"
    FString Prefix;   // create and range requests
    FString MapName;  // the persistent map's package name (buildship: without its extension)
    std::vector<FWorldBrowserChunk> Chunks;                     // edit
    std::vector<std::pair<std::int16_t, std::int16_t>> Cells;   // create
    std::int16_t MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;        // range
};

// "<USERDIR>/Temp/worldbrowser.txt"; the folder is made (0700) when missing.
std::string appWorldBrowserRequestFile();

enum class EWorldBrowserRead
{
    Read,
    Missing,
    Refused, // logged with the reason; the file is left in place
};

// Reads and parses the request for aMode. A header request of another mode
// or without the marker is Refused (and logged) too.
EWorldBrowserRead ReadWorldBrowserRequest(EWorldBrowserMode aMode, FWorldBrowserRequest& aOut);

// The parse of the first line of aText alone; false with aError.
bool ParseWorldBrowserRequest(const std::string& aText, EWorldBrowserMode aMode, FWorldBrowserRequest& aOut,
                              std::string& aError);
