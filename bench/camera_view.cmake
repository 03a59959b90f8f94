# The player's view asked for by each name plate of a crowd: shared once a
# frame against the camera run (and its trace) for every plate.
arv_bench(bench_camera_view SOURCES CameraViewBench.cpp DEPS arv_player)
