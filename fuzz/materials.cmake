# Arbitrary bytes as a material file: its reader and writer.
arv_fuzz(fuzz_material_file SOURCES MaterialFileFuzz.cpp DEPS arv_platform_engine)
