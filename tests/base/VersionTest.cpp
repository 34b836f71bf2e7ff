/*
 * Checks that the version string the library returns is exactly "0.1".
 */
#include "base/Version.h"

#include <gtest/gtest.h>

#include <string>

TEST(Version, LibraryReportsItsVersion) { EXPECT_EQ(std::string(fr_library_version()), "0.1"); }
