# The quad selection: Select All plus Apply on a 101 x 101 terrain against a
# plain loop copying the same heights, and the selection's export (points
# gathered into the grid, then written) against writing the finished image.
arv_bench(bench_terrain SOURCES TerrainBench.cpp DEPS arv_editor_terrain)
