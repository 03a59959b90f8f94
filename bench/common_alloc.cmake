arv_bench(bench_common_alloc SOURCES AllocBench.cpp DEPS arv_common)
