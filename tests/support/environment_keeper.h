// Puts the process's environment back as it was before each test, so that what one test sets no other sees,
// also when they run in one process.
#pragma once

#include <gmock/gmock.h>

#include <map>
#include <string>

class EnvironmentKeeper : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override;
  void OnTestEnd(const testing::TestInfo&) override;

 private:
  std::map<std::string, std::string> _before;
};
