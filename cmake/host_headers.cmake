# Header-only libraries for a cross build: the Debian packages put them in /usr/include, which the
# cross compiler must not search whole (the host's C library is there). Only their own folders are
# made visible, through links in the build tree.
set(STRLENBV_HOST_HEADERS ${PROJECT_BINARY_DIR}/host-headers)
foreach(folder nlohmann CLI)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps")
  endif()
  file(MAKE_DIRECTORY ${STRLENBV_HOST_HEADERS})
  file(CREATE_LINK /usr/include/${folder} ${STRLENBV_HOST_HEADERS}/${folder} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${STRLENBV_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
