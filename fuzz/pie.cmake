# Play in the editor: arbitrary bytes as a test-script file. The reader needs
# the input files' bounded reader and the script's binding only.
arv_fuzz(fuzz_pie_script SOURCES PIEScriptFileFuzz.cpp ${PROJECT_SOURCE_DIR}/editor/pie/PIEScriptDocument.cpp
  DEPS arv_input arv_schema_ARVPIEScripter)
