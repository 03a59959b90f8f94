# 100 appearance requests through the game's appearance manager against
# compositing the same 100 directly.
arv_bench(bench_appearance SOURCES AppearanceBench.cpp DEPS arv_player arv_player_appearance arv_net_rpc arv_entities)
