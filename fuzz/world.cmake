# Level scripting: arbitrary server sequence messages with a cooked event
# sequence record, played through the sequence manager.
arv_fuzz(fuzz_sequence_message SOURCES SequenceMessageFuzz.cpp DEPS arv_world)
