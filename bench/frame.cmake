# The engine loop's frame limiter on the real clock.
arv_bench(bench_frame SOURCES FrameLimiterBench.cpp DEPS arv_launch)
