/*
 * Checks that the library links and reports its version as "0.1".
 */
#include "base/Smoke.h"

#include <gtest/gtest.h>

#include <string>

TEST(Smoke, LibraryLoads) { EXPECT_EQ(std::string(fr_library_version()), "0.1"); }
