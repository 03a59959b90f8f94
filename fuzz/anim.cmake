# Arbitrary bytes as an animation tree file: its reader, maker and writer.
arv_fuzz(fuzz_anim_tree SOURCES AnimTreeFuzz.cpp DEPS arv_platform_engine)
