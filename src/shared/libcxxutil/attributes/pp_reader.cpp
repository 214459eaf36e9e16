// The reader's messages, and the conveniences that build on its tokens.
#include "libcxxutil/attributes/pp_reader.h"

#include <cstring>

#include "core/exit.h"
#include "core/format.h"
#include "core/messages.h"
#include "libcxxutil/attributes/pp_lexing.h"
#include "text/compare.h"
#include "text/inspect.h"

simple_pp_reader::simple_pp_reader(bool fatalErrors, bool wordTokens, const MacroTable* outerMacros,
                                   const ParserHooks* hooks)
    : _fatalErrors(fatalErrors),
      _wordTokens(wordTokens),
      _hooks(hooks),
      _preprocessor(simple_preprocessor::create('%', outerMacros, hooks)) {}

const char* simple_pp_reader::location() {
  if (!_frames.empty()) {
    _location.format("\"%s\", line %d", _frames.back().path.chars(), _frames.back().line);
  } else if (!_name.isNull()) {
    _location.format("\"%s\", At end of source", _name.chars());
  }
  return _location.chars();
}

void simple_pp_reader::report(bool isError, const char* format, va_list args) {
  const GenPtr<char> message(gen_vstrprintf(orEmpty(format), args));
  const auto print = _fatalErrors ? gen_message : isError ? gen_error : gen_warning;
  print(isError ? "%s: error: %s" : "%s: warning: %s", location(), message.get());
  if (isError && _fatalErrors) gen_exit(kFailureExitCode);
}

void simple_pp_reader::error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(/*isError=*/true, format, args);
  va_end(args);
}

void simple_pp_reader::warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(/*isError=*/false, format, args);
  va_end(args);
}

// Also notices what the preprocessor has overspent. False ends the input.
bool simple_pp_reader::spend(size_t cost) {
  if (_preprocessor->budget().spend(cost)) return true;
  if (!_failed) error("macros and includes expand to too much text");
  abandon();
  return false;
}

void simple_pp_reader::abandon() {
  _failed = true;
  _frames.clear();
  discard_line();
}

void simple_pp_reader::discard_line() {
  while (!_sources.empty()) pop_source();
}

bool simple_pp_reader::looking_at(const char* literal) {
  return skip_blanks(Reach::Input) && gen_strprefix(_sources.back().position, literal);
}

bool simple_pp_reader::accept(const char* literal) {
  if (!looking_at(literal)) return false;
  _sources.back().position += std::strlen(literal);
  return true;
}

int simple_pp_reader::accept_either(const char* a, const char* b) {
  if (accept(a)) return 1;
  return accept(b) ? 2 : 0;
}

const char* simple_pp_reader::next_token_unless(const char* literal) {
  return looking_at(literal) ? nullptr : next_token();
}

const char* simple_pp_reader::next_token_unless_either(const char* a, const char* b) {
  return looking_at(a) ? nullptr : next_token_unless(b);
}

const char* simple_pp_reader::next_token_until(const char* text) {
  if (!skip_blanks(Reach::Input)) return nullptr;
  const char* start = _sources.back().position;
  const char* found = std::strstr(start, text);
  _sources.back().position = found;
  return _tokens.emplace_back(start, found ? found : start).c_str();
}

const char* simple_pp_reader::next_token_until_unless(const char* text, const char* literal) {
  return looking_at(literal) ? nullptr : next_token_until(text);
}

const char* simple_pp_reader::rest_of_line() {
  if (_sources.empty() || !_sources.back().position) return "";
  const char*& position = _sources.back().position;
  return std::exchange(position, position + std::strlen(position));
}

bool simple_pp_reader::expect(const char* text) {
  const char* token = next_token();
  if (token && gen_streq(token, text)) return true;
  error("expected \"%s\", got \"%s\"", text, orEmpty(token));
  return false;
}

uint32_t simple_pp_reader::expect_number() {
  const char* token = next_token();
  if (token && pp_is_digit(*token)) return static_cast<uint32_t>(pp_number(token, nullptr));
  error("expected a number, got \"%s\"", orEmpty(token));
  return 0;
}

const char* simple_pp_reader::unquote_token(const char* token) {
  if (_tokens.empty() || token != _tokens.back().c_str() || !pp_is_quote(*token)) return nullptr;
  pp_unescape_quoted(_tokens.back().data(), token);
  return token;
}
