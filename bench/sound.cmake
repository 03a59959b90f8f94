arv_bench(bench_sound SOURCES SoundBench.cpp DEPS arv_world_sound PkgConfig::OPENAL)
