# The program's frame loop for a million frames, headless: memory growth
# per frame once warm.
arv_bench(bench_soak SOURCES SoakBench.cpp DEPS arv_launch)
