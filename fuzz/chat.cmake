# Arbitrary chat texts through the special-words filter (with a list made of
# the input's first words) and the routing and channel lookup of the
# communicator.
arv_fuzz(fuzz_chat_text SOURCES ChatTextFuzz.cpp DEPS arv_gameplay)
