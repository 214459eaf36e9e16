// What keeps the time and the memory of a read in proportion to its input.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_set>

// For groups, includes, macros within macros and the operands of an expression, each on their own.
constexpr size_t kMaxAttrNesting = 500;

constexpr size_t kMaxAttrFileBytes = size_t{64} << 20;

// The groups, values and list elements of one read. Each takes up to a hundred times the memory of its text.
constexpr size_t kMaxAttrEntries = 1000000;

// Macros and includes can make a short text stand for a vast one. So all the work of a read is paid for, in
// bytes, from one balance, which only the content of a file that was not seen before tops up.
class ReadBudget {
 public:
  static constexpr size_t kStepCost = 8;      // a line, a token, a look-up
  static constexpr size_t kSystemCost = 256;  // a file, a directory, a command

  // False when the balance falls short, and ever after.
  bool spend(size_t cost);
  bool exhausted() const { return _exhausted; }

  void accountForFile(std::string_view content);

 private:
  static constexpr size_t kOpeningBalance = size_t{8} << 20;
  static constexpr size_t kCreditPerByte = 2 * kStepCost;

  size_t _balance = kOpeningBalance;
  size_t _creditedBytes = 0;
  bool _exhausted = false;
  std::unordered_set<size_t> _contentHashes;  // a file has many names, so it is known by what it holds
};
