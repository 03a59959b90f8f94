pkg_check_modules(CEGUI_NULL REQUIRED IMPORTED_TARGET CEGUI-0-NULL)
arv_bench(bench_widgets SOURCES WidgetsBench.cpp DEPS ARVWidgets PkgConfig::CEGUI_NULL)
