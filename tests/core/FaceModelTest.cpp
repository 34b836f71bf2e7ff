#include "CoreTestSupport.h"
