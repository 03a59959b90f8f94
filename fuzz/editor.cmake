# The editor's typed text (batch switches, the map word, exec commands) and
# the bitmaps it writes and reads.
arv_fuzz(fuzz_editor_commands SOURCES EditorCommandsFuzz.cpp DEPS arv_platform_editor arv_platform_engine)
