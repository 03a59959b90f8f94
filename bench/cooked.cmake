pkg_check_modules(BENCH_LIBZIP REQUIRED IMPORTED_TARGET libzip)
arv_bench(bench_cooked SOURCES CookedBench.cpp DEPS arv_cooked PkgConfig::BENCH_LIBZIP)
arv_bench(bench_cooked_store SOURCES CookedStoreBench.cpp DEPS arv_cooked PkgConfig::BENCH_LIBZIP)
