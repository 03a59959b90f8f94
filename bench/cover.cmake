# The cover space: building cover trees of 1,000 and 10,000 nodes against a
# brute-force nearest-node search, and the tree's query against testing
# every node.
arv_bench(bench_cover SOURCES CoverBench.cpp DEPS arv_world)
