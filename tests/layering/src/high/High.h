#pragma once

#include "mid/Mid.h"
#include "low/Low.h"
