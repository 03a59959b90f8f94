arv_bench(bench_inventory SOURCES InventoryBench.cpp DEPS arv_gameplay)
