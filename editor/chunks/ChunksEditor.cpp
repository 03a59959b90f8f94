#include "editor/chunks/ChunksEditor.h"

#include "editor/EditorRegistry.h"
#include "editor/chunks/MapChunkManager.h"

namespace
{
    std::unique_ptr<FEditorExtension> MakeChunkManager(UUnrealEdEngine&)
    {
        return std::make_unique<MapChunkManager>();
    }
}

void RegisterChunksEditor(FEditorRegistry& aRegistry)
{
    // Once per program: the engine keeps its factories for every Init.
    static const bool registered = [] {
        UUnrealEdEngine::RegisterExtension(&MakeChunkManager);
        return true;
    }();
    static_cast<void>(registered);
    static_cast<void>(aRegistry);
}
