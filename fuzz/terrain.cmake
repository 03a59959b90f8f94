# Terrain tools: arbitrary bytes as a quad selection's layer list, and as a
# PNG and a bitmap for the readers that widen every format to 16 bits.
arv_fuzz(fuzz_terrain_files SOURCES TerrainFilesFuzz.cpp ${PROJECT_SOURCE_DIR}/editor/terrain/QuadLayerList.cpp
  ${PROJECT_SOURCE_DIR}/editor/terrain/BmpReader.cpp
  DEPS arv_platform_engine)
