# The content-service client's decoding of its load answers against gSOAP's
# DOM parser (glibc's operator new, so that the heap counters see every block).
arv_bench(bench_content GLIBC_NEW SOURCES ContentServiceBench.cpp DEPS arv_schema_UnRPC arv_gsoap_env)
