# Validate All on one thread against worker threads (validate --jobs), run on demand.
add_executable(strlenbv-bench-parallel-validation ${CMAKE_CURRENT_LIST_DIR}/parallel_validation_bench.cpp)
target_link_libraries(strlenbv-bench-parallel-validation PRIVATE strlenbv_app)
