# Arbitrary bytes as body set and body component files: the readers and the writer.
arv_fuzz(fuzz_body_files SOURCES BodyFilesFuzz.cpp DEPS arv_player_appearance)
