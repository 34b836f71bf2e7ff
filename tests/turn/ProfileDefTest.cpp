#include "turn/FRTurnProfileDef.h"
#include <gtest/gtest.h>
TEST(ProfileDef, Placeholder) {}
