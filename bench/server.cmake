# The transport against ENet (Debian's libenet-dev) on loopback.
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
arv_bench(bench_server SOURCES TransportBench.cpp DEPS arv_platform_server arv_common PkgConfig::ENET)
