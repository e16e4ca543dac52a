#include "platform/asm.h"
#include "candidates/placement.h"

  .text

NO_EXEC_STACK
