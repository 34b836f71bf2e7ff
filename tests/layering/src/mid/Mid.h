#pragma once

#include "low/Low.h"
#include "low/detail/Secret.h"
#include "high/High.h"
