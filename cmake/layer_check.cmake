# The layers' includes: nothing above platform/ includes a header of the operating system (that is
# what platform/ is for), and nothing outside the GUI includes Qt. Prints every offending include
# and fails when there is one.
#   cmake -DROOT=SOURCE_TREE -P cmake/layer_check.cmake
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=SOURCE_TREE -P layer_check.cmake")
endif()

set(upper_layers candidates validation benchmark sysinfo results report app cli gui)
set(gui_folders app/gui gui)
# The Windows window's view is written in the Win32 API itself: that API is its toolkit, as Qt is the
# Linux window's. It draws and forwards events only; what it shows and decides is in app/window/.
set(os_view_folders app/win32)
# The C runtime's and the systems' own headers; the C and C++ standard headers stay allowed, but for
# <csignal> and <csetjmp>, which are the signal machinery itself.
set(os_header "unistd\\.h|sys/[^>]*|windows\\.h|win[a-z0-9]*\\.h|dlfcn\\.h|pthread\\.h|signal\\.h|csignal|setjmp\\.h|csetjmp|ucontext\\.h|fcntl\\.h|io\\.h|poll\\.h|sched\\.h|dirent\\.h|termios\\.h|link\\.h|elf\\.h|process\\.h|direct\\.h|malloc\\.h|execinfo\\.h|spawn\\.h|semaphore\\.h|mach/[^>]*")

set(offences "")
foreach(layer IN LISTS upper_layers)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.c)
  foreach(source IN LISTS sources)
    set(in_gui FALSE)
    foreach(folder IN LISTS gui_folders)
      string(FIND "${source}" "${folder}/" at)
      if(at EQUAL 0)
        set(in_gui TRUE)
      endif()
    endforeach()
    set(in_os_view FALSE)
    foreach(folder IN LISTS os_view_folders)
      string(FIND "${source}" "${folder}/" at)
      if(at EQUAL 0)
        set(in_os_view TRUE)
      endif()
    endforeach()
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*" "\\1" header "${line}")
      if(header MATCHES "^(${os_header})$" AND NOT in_os_view)
        list(APPEND offences "${source}: <${header}>: an OS header above platform/")
      elseif(NOT in_gui AND header MATCHES "^Q")
        list(APPEND offences "${source}: <${header}>: Qt outside the GUI")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n" text)
  message(FATAL_ERROR "${text}")
endif()
