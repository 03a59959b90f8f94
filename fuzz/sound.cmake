# Arbitrary bytes as a sound project file.
arv_fuzz(fuzz_sound_project SOURCES SoundProjectFuzz.cpp DEPS arv_platform_audio)
