// A routine of a user's own DLL that throws a C++ exception out of the call: nothing between it and
// the harness catches it.
#include <cstdint>
#include <stdexcept>

extern "C" uint32_t hostile_throws_cpp_exception(const char* s) {
  if (s != nullptr) throw std::runtime_error("thrown out of the routine");
  return 0;
}
