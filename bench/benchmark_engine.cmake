# Benchmarks of the benchmark engine, run on demand (scripts/... or by hand), never by ctest.
set(STRLENBV_BENCH_DIR ${CMAKE_CURRENT_LIST_DIR})

# The harness floor: the tool's timed loop and the same loop as a standalone program.
add_executable(strlenbv-bench-floor ${STRLENBV_BENCH_DIR}/harness_floor.cpp ${STRLENBV_BENCH_DIR}/return_at_once.cpp)
target_link_libraries(strlenbv-bench-floor PRIVATE strlenbv_benchmark)
add_executable(strlenbv-bench-floor-standalone ${STRLENBV_BENCH_DIR}/harness_floor_standalone.cpp
                                               ${STRLENBV_BENCH_DIR}/return_at_once.cpp)
# Windows builds the harness floor only so far.
if(WIN32)
  return()
endif()

# Scores of StrLen_RTL, the C library's strlen and named rows, three Benchmark runs each.
add_executable(strlenbv-bench-scores ${STRLENBV_BENCH_DIR}/candidate_scores.cpp)
target_link_libraries(strlenbv-bench-scores PRIVATE strlenbv_app)

# The wall time of Benchmark All.
add_executable(strlenbv-bench-all ${STRLENBV_BENCH_DIR}/benchmark_all_time.cpp)
target_link_libraries(strlenbv-bench-all PRIVATE strlenbv_app)
