arv_bench(bench_effects SOURCES EffectsBench.cpp DEPS arv_gameplay)
