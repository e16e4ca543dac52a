// C++ members (copies placed by STRLENBV_PLACED_PAS).
#include "candidates/placed_pas.h"
