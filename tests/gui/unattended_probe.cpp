// The GUI program over candidates that fault at once, so that an unattended run ends within seconds.
#include "app/gui/program.h"
#include "tests/gui/gui_test_support.h"

int main(int argc, char** argv) {
  return strlenbv::RunStrLenBV(argc, argv, strlenbv::gui_test::FaultingRows());
}
