# Cover prefabs: arbitrary bytes as a cover-node element's stream.
arv_fuzz(fuzz_cover_nodes SOURCES CoverNodesFuzz.cpp DEPS arv_world)
