arv_bench(bench_chat SOURCES ChatBench.cpp DEPS arv_gameplay)
