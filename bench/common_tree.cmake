arv_bench(bench_common_tree SOURCES PropertyTreeBench.cpp DEPS arv_common)
