// A program whose version block says 2.0.15.300: prints its ProgramVersion.
#include <cstdio>

#include "sysinfo/program_version.h"

int main() {
  std::printf("%s\n", strlenbv::ProgramVersion().c_str());
  return 0;
}
