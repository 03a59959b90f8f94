# The body set and body component readers, each read written and read back.
arv_fuzz(fuzz_body_files SOURCES BodyFilesFuzz.cpp DEPS arv_player_appearance)
