#include <gmock/gmock.h>

#include "support/environment_keeper.h"
#include "support/guarded_heap.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new EnvironmentKeeper);
#ifdef _WIN32
  useGuardedHeapOnRequest();
#endif
  return RUN_ALL_TESTS();
}
