arv_bench(bench_entities SOURCES EntitiesBench.cpp DEPS arv_entities)
