# The world export's files: arbitrary bytes as an old XML section (.model,
# .visual), as the previous visual of a new one, and as a binary section
# container (.cdata, .primitives).
arv_fuzz(fuzz_export_sections SOURCES SectionFilesFuzz.cpp DEPS arv_editor_export arv_platform_server)
# The visual checker: arbitrary bytes as a visual and as its index and
# vertex blocks, against the content folder's rules.
arv_fuzz(fuzz_visual_check SOURCES VisualCheckFuzz.cpp DEPS arv_platform_server)
target_compile_definitions(fuzz_visual_check PRIVATE ARV_CONTENT_DIR="${ARV_CONTENT_DIR}")
