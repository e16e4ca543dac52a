#include "sysinfo/build_texts.h"

#define STRLENBV_TEXT(x) #x
#define STRLENBV_NUMBER(x) STRLENBV_TEXT(x)

namespace strlenbv {
namespace {

// The checks of this build; every source of the tool and its candidates is compiled with the same
// flags as this one.
#if defined(_GLIBCXX_ASSERTIONS) || defined(_GLIBCXX_DEBUG) || defined(_LIBCPP_ENABLE_ASSERTIONS)
constexpr bool kBoundsChecks = true;
#else
constexpr bool kBoundsChecks = false;
#endif

// The build system defines it when the flags trap (-ftrapv) or check (-fsanitize) signed overflow;
// the compilers announce neither by a macro of their own.
#if defined(STRLENBV_OVERFLOW_CHECKS) && STRLENBV_OVERFLOW_CHECKS
constexpr bool kOverflowChecks = true;
#else
constexpr bool kOverflowChecks = false;
#endif

#ifdef __OPTIMIZE__
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

// The instruction set the tool and its candidates were built for: the i386 and the x86-64 build of
// one machine write their runs to logs of the same names, and the settings tell them apart.
#if defined(__x86_64__)
constexpr const char* kBuildTarget = "x86-64";
#elif defined(__i386__)
constexpr const char* kBuildTarget = "i386";
#else
#error "the tool is built for i386 or x86-64"
#endif

const char* Sign(bool on) {
  return on ? "+" : "-";
}

}  // namespace

std::string CompilerDescription() {
#if defined(__clang__)
  return "Clang-" STRLENBV_NUMBER(__clang_major__) "." STRLENBV_NUMBER(__clang_minor__) "." STRLENBV_NUMBER(
      __clang_patchlevel__);
#elif defined(__GNUC__)
  return "GCC-" STRLENBV_NUMBER(__GNUC__) "." STRLENBV_NUMBER(__GNUC_MINOR__) "." STRLENBV_NUMBER(
      __GNUC_PATCHLEVEL__);
#else
  return "Unknown-compiler";
#endif
}

std::string CompilerSettingsDescription() {
  return std::string("R") + Sign(kBoundsChecks) + " Q" + Sign(kOverflowChecks) + " O" + Sign(kOptimised) +
         " " + kBuildTarget;
}

}  // namespace strlenbv
