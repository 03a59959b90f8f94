# A frame of the world: 200 posed pawns on the sample terrain against the
# same scene with the pawns as boxes; loading a map against reading its files.
arv_bench(bench_world SOURCES WorldBench.cpp DEPS arv_platform_engine)
# Level scripts played through the sequence manager against the same
# sequence objects run directly.
arv_bench(bench_sequences SOURCES SequenceBench.cpp DEPS arv_world)
