# Arbitrary minigame URLs and gate address lists through the URL split, the
# game name check and ring travel's address book.
arv_fuzz(fuzz_minigame_urls SOURCES RingsFuzz.cpp DEPS arv_gameplay)
