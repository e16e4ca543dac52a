#include "platform/fault_guard.h"

#include <gtest/gtest.h>

TEST(FaultGuard, Placeholder) { SUCCEED(); }
