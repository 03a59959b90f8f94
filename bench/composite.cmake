# Compositing a five-part character on the worker threads against the same
# merge on one thread, and against copying the parts' vertex and index bytes.
arv_bench(bench_composite SOURCES CompositeBench.cpp DEPS arv_player_appearance)
