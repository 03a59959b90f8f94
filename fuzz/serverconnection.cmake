# Arbitrary payloads of the game server's messages into the server
# connection's decoding and its handler's calls.
arv_fuzz(fuzz_server_messages SOURCES ServerMessageFuzz.cpp DEPS arv_platform_server)
