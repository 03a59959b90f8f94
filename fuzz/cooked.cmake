# Cooked game data: arbitrary bytes as the server's element data (proxy data
# of kind 0), as a category's archive file, and as a record for every
# element class.
arv_fuzz(fuzz_cooked_element SOURCES CookedElementFuzz.cpp DEPS arv_cooked)
arv_fuzz(fuzz_cooked_archive SOURCES CookedArchiveFuzz.cpp DEPS arv_cooked)
arv_fuzz(fuzz_cooked_record SOURCES CookedRecordFuzz.cpp DEPS arv_cooked)
