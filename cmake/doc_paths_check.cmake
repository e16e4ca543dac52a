# The paths a document names are the tree's: every `folder/...` it mentions under one of the tree's
# top folders exists, as a file or a folder. Prints each one that does not and fails when there is one.
#   cmake -DROOT=SOURCE_TREE -DDOC=DOCUMENT -P cmake/doc_paths_check.cmake
if(NOT ROOT OR NOT DOC)
  message(FATAL_ERROR "usage: cmake -DROOT=SOURCE_TREE -DDOC=DOCUMENT -P doc_paths_check.cmake")
endif()

set(top_folders platform candidates validation benchmark sysinfo results report app cli gui tests bench fuzz
                examples packaging scripts docs cmake)
list(JOIN top_folders "|" top)

file(READ ${DOC} text)
# A path starts a word: "build/x86-64/tests/..." names a build tree's file, not tests/.
string(REGEX MATCHALL "(^|[^A-Za-z0-9_./-])(${top})/[A-Za-z0-9_./-]*" mentions "${text}")
set(missing "")
foreach(mention IN LISTS mentions)
  string(REGEX REPLACE "^[^A-Za-z]" "" path "${mention}")
  # The end of a sentence or a list is no part of the path.
  string(REGEX REPLACE "[.]+$" "" path "${path}")
  if(NOT EXISTS ${ROOT}/${path})
    list(APPEND missing "${path}")
  endif()
endforeach()

if(missing)
  list(REMOVE_DUPLICATES missing)
  list(JOIN missing "\n" lines)
  message(FATAL_ERROR "${DOC} names paths the tree does not have:\n${lines}")
endif()
list(LENGTH mentions count)
message(STATUS "${DOC}: the ${count} paths it names exist")
