// Checks that stay in every build. A failed one prints its text and exits with code 1, so they guard
// the library's own logic and never what arrives from outside.
#pragma once

#define GEN_ASSERT(condition) GEN_ASSERT_AS(condition, #condition)
#define GEN_ASSERT_AS(condition, text) gen_assert(static_cast<bool>(condition), text, __FILE__, __LINE__, 0)

// An expression text of null or "x", and a tag of 0, are left out of the message.
void gen_assert(bool condition, const char* expression, const char* file, int line, int tag);

void gen_assertf(bool condition, const char* format, ...);

// Hands a plain message to the assertion message hook.
void gen_assert_print(const char* format, ...);
