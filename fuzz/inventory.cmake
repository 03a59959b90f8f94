# The inventory, store-update and mail-header messages from arbitrary
# argument bytes into the local player's item features.
arv_fuzz(fuzz_inventory SOURCES InventoryMessageFuzz.cpp DEPS arv_gameplay arv_net)
target_compile_definitions(fuzz_inventory PRIVATE ARV_CONTENT_DIR="${ARV_CONTENT_DIR}")
