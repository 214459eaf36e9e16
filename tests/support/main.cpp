#include <gmock/gmock.h>

#include "support/guarded_heap.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
#ifdef _WIN32
  useGuardedHeapOnRequest();
#endif
  return RUN_ALL_TESTS();
}
