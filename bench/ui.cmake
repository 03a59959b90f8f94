# Needs an X server (run under xvfb-run): both renderers draw into one window.
pkg_check_modules(ARV_CEGUI_GL3 IMPORTED_TARGET CEGUI-0-OPENGL3)
# bench_ui_glibc_new is the same program on glibc's operator new: the frame
# under each allocator (both with the program's heap settings).
if(ARV_CEGUI_GL3_FOUND)
  arv_bench(bench_ui SOURCES UIBench.cpp DEPS arv_ui PkgConfig::ARV_CEGUI_GL3 PkgConfig::ARV_FREETYPE PkgConfig::ARV_SDL2)
  arv_bench(bench_ui_glibc_new GLIBC_NEW SOURCES UIBench.cpp
    DEPS arv_ui PkgConfig::ARV_CEGUI_GL3 PkgConfig::ARV_FREETYPE PkgConfig::ARV_SDL2)
  foreach(program bench_ui bench_ui_glibc_new)
    target_compile_definitions(${program} PRIVATE ARV_CEGUI_DATA_DIR="${ARV_CEGUI_DATA_DIR}")
  endforeach()
endif()
