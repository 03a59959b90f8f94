# The user-interface manager's state change, headless (the engine's
# recording canvas).
arv_bench(bench_ui_manager SOURCES UIManagerBench.cpp DEPS arv_ui arv_commands arv_input)
