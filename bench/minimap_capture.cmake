# The editor minimap: one capture of a 256 x 256 layer against the world
# renderer drawing the same view into a texture target alone.
arv_bench(bench_minimap_capture SOURCES MinimapCaptureBench.cpp DEPS arv_editor_minimap PkgConfig::ARV_SDL2)
