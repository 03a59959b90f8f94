# Posing 200 pawns (and 1,000) through the sample body's animation tree against sampling
# the same walk with the mesh's own player and no tree (the floor).
arv_bench(bench_anim COUNT_ALLOCATIONS SOURCES AnimBench.cpp DEPS arv_player)
