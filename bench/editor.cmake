# An editor viewport's frame of the sample map (the engine's viewport in the
# editor toolkit's OpenGL canvas) against the game window's.
arv_bench(bench_editor SOURCES EditorBench.cpp DEPS arv_editor PkgConfig::ARV_SDL2)
