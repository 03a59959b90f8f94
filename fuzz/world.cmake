# Arbitrary bytes as a map file and as a glTF binary: the world's readers.
arv_fuzz(fuzz_map_file SOURCES MapFileFuzz.cpp DEPS arv_platform_engine)
arv_fuzz(fuzz_gltf SOURCES GLTFFuzz.cpp DEPS arv_platform_engine)
# Level scripting: arbitrary server sequence messages with a cooked event
# sequence record, played through the sequence manager.
arv_fuzz(fuzz_sequence_message SOURCES SequenceMessageFuzz.cpp DEPS arv_world)
