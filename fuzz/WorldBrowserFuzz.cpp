// Arbitrary bytes as the world browser's request file, parsed for each of
// its modes. Nothing may crash, and a request that parses names only files
// inside the map folder: every element of its folder and chunk names is an
// acceptable name, and every chunk name ends in the indices it carries.
#include "editor/chunks/WorldBrowserRequest.h"
#include "platform/engine/UnChunkGrid.h"
#include "platform/engine/UnObjectPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    [[noreturn]] void fault(const char* aWhat)
    {
        std::fprintf(stderr, "%s\n", aWhat);
        std::abort();
    }

    void CheckPath(const FString& aPath)
    {
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t slash = aPath.find(L'/', start);
            if (FObjectPath::ElementProblem(aPath.substr(start, slash == FString::npos ? FString::npos : slash - start)))
                fault("a request names a path outside the map folder");
            if (slash == FString::npos)
                return;
            start = slash + 1;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string text(reinterpret_cast<const char*>(aData), aSize);
    for (const EWorldBrowserMode mode :
         {EWorldBrowserMode::Edit, EWorldBrowserMode::BuildShip, EWorldBrowserMode::Create, EWorldBrowserMode::Range})
    {
        FWorldBrowserRequest request;
        std::string error;
        if (!ParseWorldBrowserRequest(text, mode, request, error))
        {
            if (error.empty())
                fault("a refusal without a reason");
            continue;
        }
        CheckPath(request.Folder);
        if (!request.MapName.empty())
            CheckPath(request.MapName);
        for (const FWorldBrowserChunk& chunk : request.Chunks)
        {
            CheckPath(chunk.PackageName);
            std::int16_t x = 0;
            std::int16_t y = 0;
            if (!FChunkGrid::ParseIndices(chunk.PackageName, x, y) || x != chunk.X || y != chunk.Y)
                fault("a chunk whose name does not carry its indices");
        }
        if (!request.Prefix.empty() && FObjectPath::ElementProblem(FChunkGrid::MapName(request.Prefix, -1, -1)))
            fault("a prefix whose chunk maps have no acceptable name");
    }
    return 0;
}
