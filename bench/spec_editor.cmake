# A spawn set's selected points in the editor's view, drawn from the set's
# points each frame, against the renderer drawing the same lines as one batch.
arv_bench(bench_spec_editor SOURCES SpecEditorBench.cpp DEPS arv_editor_spec PkgConfig::ARV_SDL2)
