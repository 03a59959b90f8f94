# Arbitrary datagrams into the transport's receive path.
arv_fuzz(TransportFuzz SOURCES TransportFuzz.cpp DEPS arv_platform_server)
