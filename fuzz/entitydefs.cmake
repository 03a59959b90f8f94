# Method arguments read from arbitrary bytes, through every method that the
# sample entity definitions declare.
arv_fuzz(fuzz_entity_args SOURCES EntityArgsFuzz.cpp DEPS arv_net)
target_compile_definitions(fuzz_entity_args PRIVATE ARV_CONTENT_DIR="${ARV_CONTENT_DIR}")
