arv_bench(bench_entities COUNT_ALLOCATIONS SOURCES EntitiesBench.cpp DEPS arv_entities)
