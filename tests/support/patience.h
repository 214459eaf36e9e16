// How long tests wait. No test that passes uses these times up, so they are generous.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

// For what is sure to happen, even on a busy machine.
constexpr int kPatienceMs = 60'000;

// A wait of this length would run into the test's time-out.
constexpr int32_t kForEverMs = 3'600'000;

// Polls for what another process does and no handle announces. False when the patience has run out.
inline bool eventually(auto hasHappened) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (!hasHappened()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
