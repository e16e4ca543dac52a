#include "validation/guard_block.h"

namespace strlenbv {

// Every byte from a string's terminator to the page edge is zero: the pages start so.
GuardBlock::GuardBlock() : pages_(kPageSize, true), named_(pages_.ReadOnly(StringPage()), kPageSize) {}

}  // namespace strlenbv
