# The world export's files: arbitrary bytes as an old XML section (.model,
# .visual), as the previous visual of a new one, and as a binary section
# container (.cdata, .primitives).
arv_fuzz(fuzz_export_sections SOURCES SectionFilesFuzz.cpp DEPS arv_editor_export arv_platform_server)
