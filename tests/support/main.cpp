#include <gmock/gmock.h>

#include <cstdlib>

#include "support/guarded_heap.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
#ifdef _WIN32
  if (std::getenv("SAM3FLASH_GUARD_PAGES")) useGuardedHeap();
#endif
  return RUN_ALL_TESTS();
}
