# The cached-font file's reader.
arv_fuzz(fuzz_cache_font_file SOURCES CacheFontFileFuzz.cpp DEPS arv_ui_fonts)
