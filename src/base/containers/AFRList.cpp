/*
 * Instantiates the two list types that the header declares extern, so other files link to this
 * code.
 */
#include "base/containers/AFRList.h"

template class AFRList<int>;
template class AFRList<void*>;
