#include "libcxxutil/containers/owned_pointer_set.h"

#include <algorithm>

#include "core/memory.h"

OwnedPointerSet::~OwnedPointerSet() { std::ranges::for_each(_blocks, GenFree()); }
