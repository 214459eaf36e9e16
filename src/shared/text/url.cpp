#include "text/url.h"

#include <cstring>

#include "text/compare.h"
#include "text/copy.h"
#include "text/search.h"

namespace {

constexpr char kSchemeEnd[] = "://";

}  // namespace

bool gen_is_url(const char* text) { return text && gen_strprefix(std::strpbrk(text, ":/"), kSchemeEnd); }

const char* gen_url_host(const char* text, int* length) {
  const char* host = gen_strstr(text, kSchemeEnd);
  if (!host) return nullptr;
  host += std::strlen(kSchemeEnd);
  if (length) *length = static_cast<int>(std::strcspn(host, "/"));
  return host;
}

const char* gen_url_path(const char* text) {
  int length = 0;
  const char* host = gen_url_host(text, &length);
  return host ? host + length : nullptr;
}

char* gen_url_scheme_dup(const char* text) {
  const char* end = gen_strstr(text, kSchemeEnd);
  return end ? newText({text, end}) : nullptr;
}

char* gen_url_host_dup(const char* text) {
  int length = 0;
  const char* host = gen_url_host(text, &length);
  return gen_strndup(host, length);
}
