// StrLenBV: validates and benchmarks the StrLen candidates in a window.
#include "app/gui/program.h"

int main(int argc, char** argv) {
  return strlenbv::RunStrLenBV(argc, argv, strlenbv::Registry());
}
