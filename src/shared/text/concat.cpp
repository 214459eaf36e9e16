#include "text/concat.h"

#include <algorithm>
#include <string>

#include "core/memory.h"
#include "text/copy.h"
#include "text/inspect.h"

namespace {

template <typename... Texts>
char* concatenateTexts(Texts... texts) {
  return concatenate({viewOf(texts)...});
}

// Returns `result`, which was made from `source`, and releases that.
char* replacing(char* source, char* result) {
  const GenPtr<char> release(source);
  return result;
}

}  // namespace

char* concatenate(std::initializer_list<std::string_view> pieces) {
  size_t length = 0;
  for (const std::string_view piece : pieces) length += piece.size();
  char* text = gen_alloc_array<char>(length + 1);
  char* end = text;
  for (const std::string_view piece : pieces) end = std::ranges::copy(piece, end).out;
  return text;
}

char* gen_strcat2(const char* a, const char* b) {
  return isNullOrEmpty(a) ? gen_strdup(b) : concatenateTexts(a, b);
}

char* gen_strcat2_free(char* a, const char* b) { return replacing(a, gen_strcat2(a, b)); }

char* gen_strncat2(const char* a, const char* b, int64_t n) {
  return isNullOrEmpty(a) ? gen_strndup(b, n) : concatenate({a, viewOf(b, std::max<int64_t>(n, 0))});
}

char* gen_strncat2_free(char* a, const char* b, int64_t n) { return replacing(a, gen_strncat2(a, b, n)); }

char* gen_strcat3(const char* a, const char* b, const char* c) {
  return a || b || c ? concatenateTexts(a, b, c) : nullptr;
}

char* gen_strcat3_free(char* a, const char* b, const char* c) { return replacing(a, gen_strcat3(a, b, c)); }

char* gen_strcat4(const char* a, const char* b, const char* c, const char* d) {
  return concatenateTexts(a, b, c, d);
}

char* gen_strcat5(const char* a, const char* b, const char* c, const char* d, const char* e) {
  return concatenateTexts(a, b, c, d, e);
}

char* gen_strcat6(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f) {
  return concatenateTexts(a, b, c, d, e, f);
}

char* gen_strcat7(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                  const char* g) {
  return concatenateTexts(a, b, c, d, e, f, g);
}

char* gen_strcat8(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                  const char* g, const char* h) {
  return concatenateTexts(a, b, c, d, e, f, g, h);
}

char* gen_strcat9(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                  const char* g, const char* h, const char* i) {
  return concatenateTexts(a, b, c, d, e, f, g, h, i);
}

char* gen_strcat4_free(char* a, const char* b, const char* c, const char* d) {
  return replacing(a, gen_strcat4(a, b, c, d));
}

char* gen_strcat5_free(char* a, const char* b, const char* c, const char* d, const char* e) {
  return replacing(a, gen_strcat5(a, b, c, d, e));
}

char* gen_strcat6_free(char* a, const char* b, const char* c, const char* d, const char* e, const char* f) {
  return replacing(a, gen_strcat6(a, b, c, d, e, f));
}

char* gen_strcat7_free(char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                       const char* g) {
  return replacing(a, gen_strcat7(a, b, c, d, e, f, g));
}

char* gen_strcat8_free(char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                       const char* g, const char* h) {
  return replacing(a, gen_strcat8(a, b, c, d, e, f, g, h));
}

char* gen_strcat9_free(char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                       const char* g, const char* h, const char* i) {
  return replacing(a, gen_strcat9(a, b, c, d, e, f, g, h, i));
}

char* gen_strjoin_char(const char* a, char joint, const char* b) {
  if (!joint) return gen_strcat2(a, b);
  return a && b ? concatenate({a, {&joint, 1}, b}) : gen_strdup(a ? a : b);
}

char* gen_strjoin_char_free(char* a, char joint, const char* b) {
  return replacing(a, gen_strjoin_char(a, joint, b));
}

char* gen_strcat_int(const char* text, int value) { return gen_strcat2(text, std::to_string(value).c_str()); }

char* gen_strcat_int_free(char* text, int value) { return replacing(text, gen_strcat_int(text, value)); }

char* gen_strjoin_char_long(const char* text, char joint, int32_t value) {
  return gen_strjoin_char(text, joint, std::to_string(value).c_str());
}

char* gen_strjoin_char_long_free(char* text, char joint, int32_t value) {
  return replacing(text, gen_strjoin_char_long(text, joint, value));
}
