# Needs an X server (run under xvfb-run): both renderers draw into one window.
pkg_check_modules(ARV_CEGUI_GL3 IMPORTED_TARGET CEGUI-0-OPENGL3)
if(ARV_CEGUI_GL3_FOUND)
  arv_bench(bench_ui SOURCES UIBench.cpp DEPS arv_ui PkgConfig::ARV_CEGUI_GL3 PkgConfig::ARV_FREETYPE)
endif()
if(TARGET bench_ui)
  target_compile_definitions(bench_ui PRIVATE ARV_CEGUI_DATA_DIR="${ARV_CEGUI_DATA_DIR}")
endif()
