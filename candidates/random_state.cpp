#include "candidates/random_state.h"

namespace strlenbv {

thread_local uint32_t RandomState = 0;

}  // namespace strlenbv
