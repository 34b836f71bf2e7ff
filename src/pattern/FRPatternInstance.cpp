/*
 * Defines the two virtual destructors out of line, both defaulted.
 */
#include "pattern/FRPatternInstance.h"

FRPatternInstanceTrait::~FRPatternInstanceTrait() = default;

FRPatternInstance::~FRPatternInstance() = default;
