// FURL: a travel or connection address as the engine reads one:
// "[protocol://]host[:port][/map][?option[?option...]]" (protocol "arv" when
// none is given). Only what the game's connections use is kept. Main thread
// only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>
#include <vector>

class FURL
{
public:
    static constexpr std::int32_t DEFAULT_PORT = 7777;

    FURL() = default;
    // Parses aText; Valid is false when the port is not a number in 0-65535.
    explicit FURL(const FString& aText);

    FString Protocol = L"arv";
    FString Host;
    std::int32_t Port = DEFAULT_PORT;
    FString Map;
    std::vector<FString> Op;
    bool Valid = true;
};

// The map files' extension with its dot: "." and [URL] MapExt of the engine
// ini, "umap" when the key is missing or is not a plain word (letters and
// digits, at most 16: it becomes part of every map's file name).
FString appMapExtension();
// aName without a trailing map extension ("Maps/Sample.umap" -> "Maps/Sample").
FString appWithoutMapExtension(const FString& aName);
