#include "text/tokens.h"

#include <algorithm>
#include <cstring>

#include "text/copy.h"
#include "text/inspect.h"

namespace {

char* cutToken(char* token, const char* delimiters, char** next) {
  char* end = std::strpbrk(token, delimiters);
  if (end) *end++ = '\0';
  *next = end;
  return token;
}

const char* endOfWord(const char* text) {
  for (bool quoted = false; *text && (quoted || *text != ' '); ++text) {
    if (text[0] == '\\' && (text[1] == '"' || text[1] == '\\')) {
      ++text;
    } else if (*text == '"') {
      quoted = !quoted;
    }
  }
  return text;
}

std::string_view withoutQuotes(std::string_view word) {
  const bool quoted = word.size() >= 2 && word.front() == '"' && word.back() == '"';
  return quoted ? word.substr(1, word.size() - 2) : word;
}

}  // namespace

std::string_view takeField(std::string_view& rest, std::string_view separators) {
  const std::string_view field = rest.substr(0, rest.find_first_of(separators));
  rest.remove_prefix(std::min(field.size() + 1, rest.size()));
  return field;
}

char* gen_strtok_r(char* text, const char* delimiters, char** next) {
  if (!text) return nullptr;
  delimiters = orEmpty(delimiters);
  *next = nullptr;
  text += std::strspn(text, delimiters);
  return *text ? cutToken(text, delimiters, next) : nullptr;
}

char* gen_strsep(char* text, const char* delimiters, char** next) {
  if (isNullOrEmpty(text)) return nullptr;
  *next = nullptr;
  return isNullOrEmpty(delimiters) ? nullptr : cutToken(text, delimiters, next);
}

void gen_split_first_word(const char* text, char** word, const char** rest) {
  *word = nullptr;
  *rest = nullptr;
  if (!text) return;
  const char* end = endOfWord(text);
  *word = newText(withoutQuotes(withoutQuotes({text, end})));
  if (*end) *rest = end + 1;
}

size_t commandWordLength(const char* command) {
  if (*command != '"') return std::strcspn(command, " \t");
  const char* closing = std::strchr(command + 1, '"');
  return closing ? closing + 1 - command : 0;
}
