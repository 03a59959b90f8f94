# Arbitrary bytes as the web login service's reply to the log-on and to the
# world selection.
arv_fuzz(fuzz_login_reply SOURCES LoginReplyFuzz.cpp DEPS arv_net_login)
