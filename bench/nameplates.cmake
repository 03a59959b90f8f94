# 200 name plates updated per frame (their names drawn into textures once)
# against drawing the same 200 texts straight to the canvas every frame.
arv_bench(bench_nameplates SOURCES NamePlateBench.cpp DEPS arv_player)
