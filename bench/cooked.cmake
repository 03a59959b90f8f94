pkg_check_modules(BENCH_LIBZIP REQUIRED IMPORTED_TARGET libzip)
arv_bench(bench_cooked SOURCES CookedBench.cpp DEPS arv_cooked PkgConfig::BENCH_LIBZIP)
