# The region editing mode's frame of many selected points against the same
# points as one bare line batch.
arv_bench(bench_region_mode SOURCES RegionModeBench.cpp DEPS arv_editor_spec)
