#include "libcxxutil/containers/delete_able.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "core/event_log.h"
#include "core/scoped.h"

namespace {

constexpr char kChannel[] = "deleteable";

struct Schedule {
  std::multimap<float, std::unique_ptr<DeleteAble>> objects;
  bool handlerInstalled = false;
};

}  // namespace

void DeleteAble::scheduleDeletion(DeleteAble* object, float priority) {
  auto& schedule = processWide<Schedule>();
  if (!std::exchange(schedule.handlerInstalled, true)) std::atexit(zap_them);
  schedule.objects.emplace(priority, object);
}

void zap_them() {
  pelmar_log_message(kChannel, "zap_them: called");
  auto& objects = processWide<Schedule>().objects;
  if (objects.empty()) {
    pelmar_log_message(kChannel, "zap_them: returning early");
    return;
  }
  // Each object leaves the schedule before it goes, because its destructor may schedule others.
  while (!objects.empty()) objects.extract(objects.begin());
  pelmar_log_message(kChannel, "zap_them: returning");
}
