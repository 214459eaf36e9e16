// How the reader cuts a line into tokens and expands the macros in it.
#include <algorithm>
#include <cstring>

#include "libcxxutil/attributes/pp_lexing.h"
#include "libcxxutil/attributes/pp_reader.h"

namespace {

const char* operatorEnd(const char* text) {
  const bool doubled = text[1] == text[0] && std::strchr("&|+-", text[0]);
  const bool assigns = text[1] == '=' && std::strchr("%*/^&+-|", text[0]);
  return text + (doubled || assigns ? 2 : 1);
}

// A "0x" without digits has no extent as a number, and yet the text must move on.
const char* numberEnd(const char* text) { return std::max(pp_number_end(text), text + 1); }

}  // namespace

simple_pp_reader::LineSource::LineSource(const char* text, UTString macroName, UTString macroValue)
    : position(text),
      lastBrace(std::strrchr(text, '}')),
      macro(std::move(macroName)),
      value(std::move(macroValue)) {}

std::optional<std::string_view> simple_pp_reader::LineSource::takeReference() {
  // Knowing the last brace spares each of many unclosed references a search to the end.
  if (position[0] != '$' || position[1] != '{' || !lastBrace || lastBrace < position) return std::nullopt;
  const char* close = std::strchr(position, '}');
  return std::string_view(std::exchange(position, close + 1) + 2, close);
}

void simple_pp_reader::pop_source() {
  if (!_sources.back().macro.isNull()) _macrosInProgress.erase(_sources.back().macro);
  _sources.pop_back();
}

// True when a token follows, at the position of the innermost source.
bool simple_pp_reader::skip_blanks(Reach reach) {
  while (!_sources.empty() || (reach == Reach::Input && next_line())) {
    const char*& position = _sources.back().position;
    if (!position) return false;
    position = pp_skip_blanks(position);
    if (*position != '\0' && *position != '#') return true;
    pop_source();
  }
  return false;
}

const char* simple_pp_reader::take_token(Reach reach) {
  while (skip_blanks(reach)) {
    LineSource& source = _sources.back();
    std::string token;
    if (const auto name = source.takeReference()) {
      if (expand_macro(nullptr, *name, /*report=*/true)) continue;
      token = *name;
    } else if (pp_is_quote(*source.position)) {
      scan_string(&token);
    } else {
      const char* start = std::exchange(source.position, plain_token_end(source.position));
      token.assign(start, source.position);
    }
    return spend(ReadBudget::kStepCost) ? _tokens.emplace_back(std::move(token)).c_str() : nullptr;
  }
  return nullptr;
}

const char* simple_pp_reader::plain_token_end(const char* text) const {
  if (_wordTokens && pp_is_word_char(*text)) return pp_word_end(text);
  if (pp_is_ident_start(*text)) return pp_ident_end(text);
  return pp_is_digit(*text) ? numberEnd(text) : operatorEnd(text);
}

void simple_pp_reader::scan_string(std::string* out) {
  out->push_back(*_sources.back().position++);
  // An expansion may move the sources, so the innermost one is looked up anew for each piece.
  while (*_sources.back().position) {
    LineSource& source = _sources.back();
    const char* text = source.position;
    if (const auto name = source.takeReference()) {
      if (!expand_macro(out, *name, /*report=*/true)) out->append(*name);
    } else if (*text == '$') {
      const char* end = source.position = pp_ident_end(text + 1);
      if (!expand_macro(out, {text + 1, end}, /*report=*/false)) out->append(text, end);
    } else {
      const std::string_view character = pp_string_character(text);
      out->append(character);
      source.position += character.size();
      if (pp_is_quote(*text)) return;
    }
  }
}

// Makes the macro's value the innermost source or, with `out`, splices it into the string that grows there.
// False when the macro is undefined or may not be expanded here.
bool simple_pp_reader::expand_macro(std::string* out, std::string_view name, bool report) {
  const UTString key(name);
  const UTString value = _preprocessor->lookup_macro_key(key, report);
  if (value.isNull()) return false;
  if (_sources.size() > kMaxAttrNesting) {
    error("macros nested too deeply at: \"%s\"", key.chars());
    return false;
  }
  if (!_macrosInProgress.insert(key)) {
    error("macro recursion detected for: \"%s\"", key.chars());
    return false;
  }
  _sources.emplace_back(value.chars(), key, value);
  if (out) {
    rewrite_source(out);
    pop_source();
  }
  return true;
}

// Copies the innermost source so that it decodes back to itself, with the macros that it names expanded.
void simple_pp_reader::rewrite_source(std::string* out) {
  while (*_sources.back().position) {
    LineSource& source = _sources.back();
    const char* text = source.position;
    std::optional<std::string_view> name = source.takeReference();
    if (!name && pp_is_ident_start(*text)) {
      name = pp_ident(text);
      source.position += name->size();
    }
    if (name) {
      const char* end = source.position;
      if (expand_macro(out, *name, /*report=*/false)) continue;
      while (text < end) text = pp_encode_character(text, out);
    } else if (pp_is_digit(*text)) {
      source.position = numberEnd(text);
      out->append(text, source.position);
    } else {
      source.position = pp_encode_character(text, out);
    }
  }
}
