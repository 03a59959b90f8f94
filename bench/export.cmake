# The world export: seconds per chunk of the chunked sample world.
arv_bench(bench_export SOURCES ExportBench.cpp DEPS arv_editor_export)
