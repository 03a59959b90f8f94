arv_bench(bench_events SOURCES EventsBench.cpp DEPS arv_events)
