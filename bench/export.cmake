# The world export: seconds per chunk of the chunked sample world, and
# vertices a second of the static-mesh export against a plain welding loop.
arv_bench(bench_export SOURCES ExportBench.cpp MeshExportBench.cpp DEPS arv_editor_export)
