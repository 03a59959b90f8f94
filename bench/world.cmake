arv_bench(bench_world SOURCES WorldBench.cpp DEPS arv_world)
