# Arbitrary bytes as a material file and a material-instance file: their readers and writers.
arv_fuzz(fuzz_material_file SOURCES MaterialFileFuzz.cpp DEPS arv_platform_engine)
