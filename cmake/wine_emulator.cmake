# A Windows build runs its programs (the test listings at build time, the tests) under Wine. Everything
# it needs lives in the build folder, so that any folder can hold a build and nothing is written to the
# source tree: a copy of wine-run and the Wine prefix, made on the first run.
if(NOT STRLENBV_WINE)
  message(WARNING "No Wine found: the Windows programs build, but their tests cannot run here")
  return()
endif()
set(STRLENBV_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix CACHE PATH "The Wine prefix the tests run in")
configure_file(${PROJECT_SOURCE_DIR}/cmake/toolchains/wine-run ${PROJECT_BINARY_DIR}/wine-run COPYONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run ${STRLENBV_WINE_PREFIX} ${STRLENBV_WINE})
