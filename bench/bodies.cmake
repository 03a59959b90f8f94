# The avatar-set editor's synchronous preview against the game's
# asynchronous composition of the same avatar set.
arv_bench(bench_avatar_preview SOURCES AvatarPreviewBench.cpp DEPS arv_player arv_player_appearance)
