# Benchmarks of the benchmark engine, run on demand (scripts/... or by hand), never by ctest.
set(STRLENBV_BENCH_DIR ${CMAKE_CURRENT_LIST_DIR})

# The harness floor: the tool's timed loop and the same loop as a standalone program, each with the
# routine built in or loaded (bench/harness_floor.sh).
add_executable(strlenbv-bench-floor ${STRLENBV_BENCH_DIR}/harness_floor.cpp ${STRLENBV_BENCH_DIR}/return_at_once.cpp)
target_link_libraries(strlenbv-bench-floor PRIVATE strlenbv_benchmark)
add_executable(strlenbv-bench-floor-standalone ${STRLENBV_BENCH_DIR}/harness_floor_standalone.cpp
                                               ${STRLENBV_BENCH_DIR}/return_at_once.cpp)
# Windows builds the harness floors only so far, with the routine built in or loaded from a DLL.
if(WIN32)
  add_library(strlenbv-bench-null MODULE ${STRLENBV_BENCH_DIR}/null_routine.c)
  add_dependencies(strlenbv-bench-floor strlenbv-bench-null)
  return()
endif()

# A loaded routine that returns at once, for the floors of loaded routines: `size_t
# ReturnAtOnceC(const char*)` (and the placement benchmark's loop).
add_library(strlenbv-bench-null MODULE ${STRLENBV_BENCH_DIR}/null_routine.c ${STRLENBV_BENCH_DIR}/return_at_once.cpp
                                       ${STRLENBV_BENCH_DIR}/call_placement_loop.S)
add_dependencies(strlenbv-bench-floor strlenbv-bench-null)
target_link_libraries(strlenbv-bench-floor-standalone PRIVATE ${CMAKE_DL_LIBS})

# Scores of StrLen_RTL, the C library's strlen and named rows, three Benchmark runs each.
add_executable(strlenbv-bench-scores ${STRLENBV_BENCH_DIR}/candidate_scores.cpp)
target_link_libraries(strlenbv-bench-scores PRIVATE strlenbv_app)

# The wall time of Benchmark All.
add_executable(strlenbv-bench-all ${STRLENBV_BENCH_DIR}/benchmark_all_time.cpp)
target_link_libraries(strlenbv-bench-all PRIVATE strlenbv_app)

# What the call of a loaded routine costs, by where the loop and the routine lie (x86-64).
add_executable(strlenbv-bench-call-placement ${STRLENBV_BENCH_DIR}/call_placement.cpp
                                             ${STRLENBV_BENCH_DIR}/call_placement_loop.S)
target_link_libraries(strlenbv-bench-call-placement PRIVATE strlenbv_benchmark)
add_dependencies(strlenbv-bench-call-placement strlenbv-bench-null)
target_compile_definitions(strlenbv-bench-call-placement
                           PRIVATE STRLENBV_NULL_LIBRARY="$<TARGET_FILE:strlenbv-bench-null>")

# Sweep points against a standalone fixed-pointer loop (bench/sweep_accuracy.sh): the loop in the
# program and in a library of its own, mapped beside the routine's library; a plain byte loop to time.
add_library(strlenbv-bench-byte-loop MODULE ${STRLENBV_BENCH_DIR}/byte_loop_routine.c)
target_compile_options(strlenbv-bench-byte-loop PRIVATE -fno-tree-loop-distribute-patterns)
# The loop starts a 64-byte line, as the tool's batch does: a loop across two lines costs more per call.
set_source_files_properties(${STRLENBV_BENCH_DIR}/fixed_pointer_loop.c PROPERTIES COMPILE_OPTIONS -falign-loops=64)
add_library(strlenbv-bench-fixed-loop-near MODULE ${STRLENBV_BENCH_DIR}/fixed_pointer_loop.c)
add_executable(strlenbv-bench-fixed-loop ${STRLENBV_BENCH_DIR}/fixed_loop_standalone.cpp
                                         ${STRLENBV_BENCH_DIR}/fixed_pointer_loop.c)
target_link_libraries(strlenbv-bench-fixed-loop PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(strlenbv-bench-fixed-loop
                           PRIVATE STRLENBV_FIXED_LOOP_LIBRARY="$<TARGET_FILE:strlenbv-bench-fixed-loop-near>")
add_dependencies(strlenbv-bench-fixed-loop strlenbv-bench-fixed-loop-near strlenbv-bench-byte-loop)
# The C library's strlen behind a call and its copy made slower by a calibrated share of second scans, loaded by the
# change checks (bench/ab_compare_rounds.sh).
add_library(strlenbv-bench-paced MODULE ${STRLENBV_BENCH_DIR}/paced_scan.c)
