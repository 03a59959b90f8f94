# Arbitrary mission, step, objective, task, reward and dialog updates in any
# order against the mission log and the dialog controller.
arv_fuzz(fuzz_missions SOURCES MissionUpdateFuzz.cpp DEPS arv_gameplay)
