// Concatenations. Each returns a new text from the alloc hook and skips null pieces. A `_free` form
// releases its first argument afterwards.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

// Never null.
char* concatenate(std::initializer_list<std::string_view> pieces);

// An empty `a` counts as null: the result is a copy of `b`, which is null for null.
char* gen_strcat2(const char* a, const char* b);
char* gen_strcat2_free(char* a, const char* b);

// The same with at most `n` bytes of `b`.
char* gen_strncat2(const char* a, const char* b, int64_t n);
char* gen_strncat2_free(char* a, const char* b, int64_t n);

// Null when all three are.
char* gen_strcat3(const char* a, const char* b, const char* c);
char* gen_strcat3_free(char* a, const char* b, const char* c);

// Never null.
char* gen_strcat4(const char* a, const char* b, const char* c, const char* d);
char* gen_strcat5(const char* a, const char* b, const char* c, const char* d, const char* e);
char* gen_strcat6(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f);
char* gen_strcat7(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                  const char* g);
char* gen_strcat8(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                  const char* g, const char* h);
char* gen_strcat9(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                  const char* g, const char* h, const char* i);

char* gen_strcat4_free(char* a, const char* b, const char* c, const char* d);
char* gen_strcat5_free(char* a, const char* b, const char* c, const char* d, const char* e);
char* gen_strcat6_free(char* a, const char* b, const char* c, const char* d, const char* e, const char* f);
char* gen_strcat7_free(char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                       const char* g);
char* gen_strcat8_free(char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                       const char* g, const char* h);
char* gen_strcat9_free(char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                       const char* g, const char* h, const char* i);

// `joint` stands between the two unless it is NUL or one of them is null.
char* gen_strjoin_char(const char* a, char joint, const char* b);
char* gen_strjoin_char_free(char* a, char joint, const char* b);

// Append a number in decimal.
char* gen_strcat_int(const char* text, int value);
char* gen_strcat_int_free(char* text, int value);
char* gen_strjoin_char_long(const char* text, char joint, int32_t value);
char* gen_strjoin_char_long_free(char* text, char joint, int32_t value);
