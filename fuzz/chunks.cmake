# Chunked worlds: arbitrary bytes as the world browser's request file. Its
# reader needs the editor engine's settings only, not the editor's windows.
arv_fuzz(fuzz_world_browser SOURCES WorldBrowserFuzz.cpp ${PROJECT_SOURCE_DIR}/editor/chunks/WorldBrowserRequest.cpp
  DEPS arv_platform_editor arv_platform_engine)
