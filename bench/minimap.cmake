# The map manager and the minimap: one frame's update with 500 entity blips
# against a plain loop over the same blips.
arv_bench(bench_minimap SOURCES MinimapBench.cpp DEPS arv_world)
