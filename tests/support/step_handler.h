#pragma once

#include <functional>

#include "libcxxutil/events/retry_handler.h"

// A retry handler whose step is the test's own code, and which gives up after a number of steps.
class StepHandler : public RetryHandler {
 public:
  explicit StepHandler(
      std::function<void()> step = [] {}, int maxSteps = 3)
      : _step(std::move(step)), _maxSteps(maxSteps) {}

  bool retryOp() override { return RetryHandler::retryOp() && steps < _maxSteps; }
  void waitStep() override {
    ++steps;
    _step();
  }

  int steps = 0;

 private:
  const std::function<void()> _step;
  const int _maxSteps;
};
