pkg_check_modules(CEGUI_NULL_BENCH REQUIRED IMPORTED_TARGET CEGUI-0-NULL)
arv_bench(bench_ui_script SOURCES ScriptBench.cpp DEPS arv_ui_script PkgConfig::CEGUI_NULL_BENCH)
target_compile_definitions(bench_ui_script PRIVATE ARV_SCRIPT_BENCH_DATA="${PROJECT_SOURCE_DIR}/tests/ui/script/data/")
