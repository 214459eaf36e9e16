// C-like expressions over unsigned 64-bit integers, with names and function calls but without division.
#pragma once

#include <cstdint>

// `skip` says that the result cannot matter, so nothing should be reported or done for it.
class ut_simple_integer_evaluator_client_interface {
 public:
  // A number or another expression, which is not kept; null or empty counts as 0. Not called when skipping.
  virtual const char* get_value(const char* name, bool skip) = 0;

  // A name arrives as written, a string decoded, and a number in decimal.
  virtual uint64_t call_function(const char* name, int count, const char* const* arguments, bool skip) = 0;

 protected:
  ~ut_simple_integer_evaluator_client_interface() = default;
};

class ut_simple_integer_evaluator {
 public:
  explicit ut_simple_integer_evaluator(ut_simple_integer_evaluator_client_interface* client)
      : _client(client) {}

  // Operators of equal precedence group to the right. An operand that cannot be read is reported and counts
  // as 0; the whole expression does when it nests too deeply or errors pile up.
  uint64_t evaluate(const char* text, bool skip) const;

 private:
  ut_simple_integer_evaluator_client_interface* _client;
};
