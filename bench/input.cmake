arv_bench(bench_input SOURCES InputBench.cpp DEPS arv_input)
