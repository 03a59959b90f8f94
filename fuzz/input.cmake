# Arbitrary bytes as the input files: the bindable actions, a character's
# saved bindings, the option declarations, the saved options and the bar.
arv_fuzz(fuzz_input_files SOURCES InputFilesFuzz.cpp DEPS arv_input)
