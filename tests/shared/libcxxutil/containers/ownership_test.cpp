#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "libcxxutil/containers/delete_able.h"
#include "libcxxutil/containers/owned_pointer_set.h"
#include "libcxxutil/containers/ref_ptr.h"
#include "support/allocation_tracker.h"
#include "support/event_log_host.h"

using testing::ElementsAre;

namespace {

struct Doomed : DeleteAble {
  explicit Doomed(std::function<void()> action) : lastAction(std::move(action)) {}
  ~Doomed() override { lastAction(); }
  std::function<void()> lastAction;
};

Doomed* printing(const char* text) {
  return new Doomed([text] { std::fputs(text, stderr); });
}

TEST(DeleteAble, TheExitDeletesByPriorityAndThenInOrder) {
  const auto scheduleAndExit = [] {
    DeleteAble::scheduleDeletion(printing("b"), 2);
    DeleteAble::scheduleDeletion(printing("[a"), 1.5);
    DeleteAble::scheduleDeletion(printing("c"), 2);
    DeleteAble::scheduleDeletion(new Doomed([] { DeleteAble::scheduleDeletion(printing("d]"), 0); }), 3);
    std::exit(0);
  };
  EXPECT_EXIT(scheduleAndExit(), testing::ExitedWithCode(0), testing::HasSubstr("[abcd]"));
}

TEST(DeleteAble, TheHandlerLogsAndDeletesOnlyOnce) {
  const EventLogHost host;
  int deletions = 0;
  DeleteAble::scheduleDeletion(new Doomed([&] { ++deletions; }), 0);
  zap_them();
  zap_them();
  EXPECT_EQ(deletions, 1);
  EXPECT_THAT(host.messages("deleteable"), ElementsAre("zap_them: called", "zap_them: returning",
                                                       "zap_them: called", "zap_them: returning early"));
}

TEST(OwnedPointerSet, FreesWhatItHoldsOnceAndNothingElse) {
  const AllocationTracker tracker;
  const auto block = [] { return gen_alloc_array<char>(1); };
  const GenPtr<char> cleared(block()), removed(block()), behindTheNull(block());
  {
    OwnedPointerSet set;
    set.add(cleared.get());
    set.clear();
    set.remove(set.add(removed.get()));
    set.add(set.add(block()));
    EXPECT_EQ(set.addArray<char>(nullptr, 2), nullptr);

    for (const int count : {-1, 3}) {
      char** array = gen_alloc_array<char*>(3);
      array[0] = block();
      array[2] = count == -1 ? behindTheNull.get() : block();
      EXPECT_EQ(set.addArray(array, count), array);
    }
  }
  EXPECT_EQ(tracker.liveBlocks(), 3);
}

struct Counted {
  void addRef() { ++references; }
  void release() { --references; }
  int references = 1;
};

TEST(RefPtr, HoldsExactlyOneReference) {
  Counted first;
  Counted second;
  {
    RefPtr<Counted> a(&first);
    RefPtr<Counted> b = a;
    const RefPtr<Counted> c = std::move(a);
    EXPECT_EQ(first.references, 3);

    b = RefPtr<Counted>::adopt(&second);
    EXPECT_EQ(first.references, 2);
    EXPECT_EQ(RefPtr(b).detach(), &second);
    EXPECT_EQ(second.references, 2);
  }
  EXPECT_EQ(first.references, 1);
  EXPECT_EQ(second.references, 1);
}

}  // namespace
