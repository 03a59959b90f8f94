# The content-service client's reading of the service's answers.
arv_fuzz(fuzz_content_service SOURCES ContentServiceFuzz.cpp ${PROJECT_SOURCE_DIR}/editor/content/ContentServiceProxy.cpp
  DEPS arv_schema_UnRPC arv_platform_engine)
target_compile_definitions(fuzz_content_service PRIVATE ARV_CONTENT_SERVICE_PORT=${ARV_CONTENT_SERVICE_PORT})
