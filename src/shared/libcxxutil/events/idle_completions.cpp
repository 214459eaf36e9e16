// The notifier's asynchronous completions.
#include "libcxxutil/events/idle_notifier.h"
#include "libcxxutil/events/system_waits.h"

uintptr_t IdleNotifier::lookupCompletion(uintptr_t id) {
  if (id == 0) return 0;
  for (const auto& entry : _completions.walk()) {
    if (entry.listener->completionId() == id) return entry.listener->completionKey();
  }
  return 0;
}

void IdleNotifier::completionArrived(uintptr_t key, uintptr_t value) {
  for (auto& entry : _completions.walk()) {
    if (entry.listener->completionKey() != key) continue;
    entry.marks |= kPending;
    entry.listener->setCompletionValue(value);
  }
}

void IdleNotifier::waitForCompletion(CompletionListener* listener) {
  const auto completions = _completions.walk();
  auto* const awaited = completions.find(listener);
  if (!awaited) return;

  while (awaited->listener && !awaited->take(kPending)) {
    waitForCompletionRoutine();
    for (auto& entry : completions) {
      if (!entry.take(kPending)) continue;
      if (&entry == awaited) return;
      entry.listener->onCompletion();
    }
  }
}

void IdleNotifier::waitForCompletionAndDispatch(CompletionListener* listener) {
  const auto completions = _completions.walk();
  auto* const awaited = completions.find(listener);
  if (!awaited) return;

  while (awaited->listener && !awaited->take(kPending)) waitForCompletionRoutine();
  if (awaited->listener) listener->onCompletion();
}
