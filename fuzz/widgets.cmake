# Arbitrary rich-text mark-up through the parser, the measuring and the
# editing primitives of the widget library, on the GUI library's Null
# renderer with a real font.
pkg_check_modules(CEGUI_NULL REQUIRED IMPORTED_TARGET CEGUI-0-NULL)
arv_fuzz(fuzz_richtext SOURCES RichTextFuzz.cpp DEPS ARVWidgets PkgConfig::CEGUI_NULL)
