// Turns a text file into tokens: follows its directives, expands its macros and drops its comments.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory.h"
#include "core/scoped.h"
#include "libcxxutil/attributes/preprocessor.h"
#include "libcxxutil/containers/splay_map.h"
#include "libcxxutil/containers/string_list.h"

// The tokens of a logical line stay valid until the next line is taken. Whatever looks for a token goes on
// to the following lines unless it says otherwise.
class simple_pp_reader : Pinned {
 public:
  // With `fatalErrors` an error of the reader ends the process. With `wordTokens` a run of letters, digits,
  // '_' and '/' is one token; without, identifiers and numbers are. The tables may be null.
  simple_pp_reader(bool fatalErrors, bool wordTokens, const MacroTable* outerMacros,
                   const ParserHooks* hooks);

  // A reader opens one file in its life. That the file cannot be opened is not reported.
  bool open(const char* path);

  // Whether an error ended the input early: an include that failed, or text that expands without bounds.
  bool failed() const { return _failed; }

  // Null at the end of the input, and of the line. A string keeps its quotes and its escapes.
  const char* next_token() { return take_token(Reach::Input); }
  const char* next_token_on_line() { return take_token(Reach::Line); }

  bool at_end_of_input() { return !skip_blanks(Reach::Input); }
  bool at_end_of_line() { return !skip_blanks(Reach::Line); }
  void discard_line();

  // Consume the literal when the text begins with it. accept_either says which one it found: 1, 2 or 0.
  bool accept(const char* literal);
  int accept_either(const char* a, const char* b);

  // Null when the text begins with a literal.
  const char* next_token_unless(const char* literal);
  const char* next_token_unless_either(const char* a, const char* b);

  // The raw text before `text`, as one token. When the line lacks `text` the token is empty, and no other
  // follows until discard_line.
  const char* next_token_until(const char* text);
  const char* next_token_until_unless(const char* text, const char* literal);

  // Consumes the raw rest of the line, or of the macro being read. Valid until the reader moves on.
  const char* rest_of_line();

  // These report any other token, and give false or 0.
  bool expect(const char* text);
  uint32_t expect_number();

  // Decodes the latest token in place. Null when `token` is another one, or not a string.
  const char* unquote_token(const char* token);

  // Every file that was opened, in that order.
  const StringList& files() const { return _files; }
  MacroTable& macro_table() { return _preprocessor->macro_table(); }

  // The file and the line, as messages name them. Valid until the next call.
  const char* location();

  // Report at the location. A null format gives an empty message.
  void error(const char* format, ...);
  void warning(const char* format, ...);

 private:
  enum class Reach { Line, Input };

  // A file being read, or the list of those that an include_many has yet to read.
  struct IncludeFrame {
    UTString path;  // for a list, that of the directive
    int line = 0;   // where the present logical line begins
    int nextLine = 1;
    GenPtr<char> dir = nullptr;
    std::string content = {};
    size_t offset = 0;
    std::optional<StringList> pendingFiles = {};
  };

  // Text that has yet to be cut into tokens: a line, or the value of a macro.
  struct LineSource {
    LineSource(const char* text, UTString macroName, UTString macroValue);

    // The name in the ${name} at the position, which then moves behind it.
    std::optional<std::string_view> takeReference();

    const char* position;  // null while the source is blocked
    const char* lastBrace;
    UTString macro;  // null for a line
    UTString value;
  };

  // In pp_reader_files.cpp.
  bool next_line();
  int read_logical_line(IncludeFrame& frame);
  void include();
  void include_many(const char* pattern);
  bool include_allowed(const char* path) const;
  bool push_file(const char* path, bool quiet);
  void pop_file();
  void define_directory_macro();

  // In pp_reader_tokens.cpp.
  bool skip_blanks(Reach reach);
  const char* take_token(Reach reach);
  const char* plain_token_end(const char* text) const;
  void scan_string(std::string* out);
  bool expand_macro(std::string* out, std::string_view name, bool report);
  void rewrite_source(std::string* out);
  void pop_source();

  bool looking_at(const char* literal);
  bool spend(size_t cost);
  void abandon();
  void report(bool isError, const char* format, va_list args);

  const bool _fatalErrors;
  const bool _wordTokens;
  const ParserHooks* const _hooks;
  const std::unique_ptr<simple_preprocessor> _preprocessor;
  bool _failed = false;
  UTString _name;
  UTString _location;
  StringList _files;
  std::vector<IncludeFrame> _frames;  // innermost last, like the sources
  std::vector<LineSource> _sources;
  ut_splay_set<UTString> _macrosInProgress;
  std::string _line;
  std::deque<std::string> _tokens;  // a deque never moves what it holds
};
