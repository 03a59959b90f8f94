# Arbitrary bytes as a slash-command list, then as typed command lines
# against the commands of the program's own list.
arv_fuzz(fuzz_command_lines SOURCES CommandLineFuzz.cpp DEPS arv_commands)
target_compile_definitions(fuzz_command_lines PRIVATE ARV_FUZZ_CONTENT_DIR="${ARV_CONTENT_DIR}")
