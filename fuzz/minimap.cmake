# The editor minimap: arbitrary bytes as a level's "_th.bmp" thumbnail, read
# and drawn as the level overview does. Its reader needs the engine's image
# readers only, not the editor's windows.
arv_fuzz(fuzz_level_thumbnail SOURCES LevelThumbnailFuzz.cpp ${PROJECT_SOURCE_DIR}/editor/minimap/LevelOverview.cpp
  DEPS arv_platform_engine)
