# A whole frame of the sample world with 200 and 1,000 walking game pawns dressed as in
# the game (composited bodies, name plates, health bars, two live portraits)
# against the same map without beings: the game thread's and the rendering
# thread's share.
arv_bench(bench_game_frame SOURCES GameFrameBench.cpp DEPS arv_player arv_world)
