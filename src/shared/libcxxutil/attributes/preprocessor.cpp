// The directives. The functions of conditions are in pp_functions.cpp, the macros of paths in pp_paths.cpp.
#include "libcxxutil/attributes/preprocessor.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>

#include "core/format.h"
#include "core/messages.h"
#include "libcxxutil/attributes/pp_lexing.h"
#include "text/inspect.h"

namespace {

// Empty when there is none.
std::string_view includedName(std::string_view rest) {
  const bool quoted = rest.find('"') != std::string_view::npos;
  const size_t open = rest.find(quoted ? '"' : '<');
  if (open == std::string_view::npos) return {};
  rest.remove_prefix(open + 1);
  const size_t close = rest.find(quoted ? '"' : '>');
  return close == std::string_view::npos ? std::string_view() : rest.substr(0, close);
}

UTString soleName(const char* rest) {
  const char* name = pp_skip_blanks(rest);
  const char* surplus = pp_skip_blanks(pp_ident_end(name));
  if (*surplus) simple_preprocessor::error("Unexpected token(s): %s\n", surplus);
  return UTString(pp_ident(name));
}

struct Definition {
  explicit Definition(const char* rest) {
    const std::string text(rest, pp_comment_start(rest));
    const char* start = pp_skip_blanks(text.c_str());
    name = UTString(pp_ident(start));
    value = pp_skip_blanks(pp_ident_end(start));
  }

  UTString name;
  UTString value;
};

}  // namespace

std::unique_ptr<simple_preprocessor> simple_preprocessor::create(char directiveChar,
                                                                 const MacroTable* outerMacros,
                                                                 const ParserHooks* hooks) {
  return std::make_unique<simple_preprocessor>(directiveChar, outerMacros, hooks);
}

simple_preprocessor::~simple_preprocessor() {
  if (_conditionals.empty()) return;
  error("unclosed if or ifdef, opened on line:\n\t\"%s\".", _conditionals.back().directive.chars());
}

void simple_preprocessor::error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  gen_message_hook(kMessageError, format, args);
  va_end(args);
}

const char* simple_preprocessor::lookup_macro(const char* name, bool report) {
  name = orEmpty(name);
  if (!_budget.spend(ReadBudget::kStepCost + std::strlen(name))) return nullptr;
  const char* value = _macros.lookup(name);
  if (!value && _outerMacros) value = _outerMacros->lookup(name);
  if (!value && ParserHooks::hasVariable(_hooks, name)) value = ParserHooks::getVariable(_hooks, name);
  if (!value && report) error("macro not defined(%s) ...", name);
  return value && _budget.spend(std::strlen(value)) ? value : nullptr;
}

const char* simple_preprocessor::lookup_macro_key(const UTString& name, bool report) {
  return lookup_macro(name.chars(), report);
}

template <void (*kReport)(const char*, ...)>
void simple_preprocessor::do_message(const Directive& directive) {
  kReport("%s", directive.rest);
}

bool simple_preprocessor::process_directive(const char* line) {
  static constexpr struct {
    std::string_view name;
    void (simple_preprocessor::*run)(const Directive&);
    bool whileSkipping = false;
  } kDirectives[] = {
      {"if", &simple_preprocessor::do_if, true},
      {"ifdef", &simple_preprocessor::do_ifdef, true},
      {"elif", &simple_preprocessor::do_elif, true},
      {"elsif", &simple_preprocessor::do_elif, true},
      {"elseif", &simple_preprocessor::do_elif, true},
      {"else", &simple_preprocessor::do_else, true},
      {"endif", &simple_preprocessor::do_endif, true},
      {"define", &simple_preprocessor::do_define},
      {"eval", &simple_preprocessor::do_eval},
      {"undef", &simple_preprocessor::do_undef},
      {"info", &simple_preprocessor::do_message<gen_info>},
      {"echo", &simple_preprocessor::do_message<gen_info>},
      {"warning", &simple_preprocessor::do_message<gen_warning>},
      {"error", &simple_preprocessor::do_message<gen_error>},
  };

  _includeRequested = _includeMany = false;
  const std::string_view name = pp_ident(pp_skip_blanks(*line ? line + 1 : line));
  const char* behindName = name.data() + name.size();
  const std::string rest(behindName, pp_trimmed_end(behindName));

  for (const auto& directive : kDirectives) {
    if (directive.name != name) continue;
    if (directive.whileSkipping || !is_skipping()) (this->*directive.run)({line, rest.c_str()});
    return true;
  }
  const bool many = name == "include_many";
  if ((many || name == "include") && request_include(rest.c_str(), many)) return true;
  error("illegal directive: \"%s\"", line);
  return false;
}

bool simple_preprocessor::request_include(const char* rest, bool many) {
  const std::string name(includedName(rest));
  if (name.empty()) return false;
  _includeFile.reset(expand_path_macros(name.c_str()));
  _includeRequested = true;
  _includeMany = many;
  return true;
}

void simple_preprocessor::pp_if_state::enterBranch(bool condition) {
  effective = condition && !taken && parentEffective;
  taken = taken || condition;
}

void simple_preprocessor::open_conditional(const char* line, bool condition) {
  _conditionals.push_back({line, !is_skipping()});
  _conditionals.back().enterBranch(condition);
}

void simple_preprocessor::do_if(const Directive& directive) {
  open_conditional(directive.line, _evaluator.evaluate(directive.rest, is_skipping()) != 0);
}

void simple_preprocessor::do_ifdef(const Directive& directive) {
  open_conditional(directive.line, lookup_macro_key(soleName(directive.rest), /*report=*/false) != nullptr);
}

void simple_preprocessor::do_elif(const Directive& directive) {
  if (_conditionals.empty()) return error("unexpected directive: elif");
  pp_if_state& state = _conditionals.back();
  state.enterBranch(_evaluator.evaluate(directive.rest, state.taken || !state.parentEffective) != 0);
}

void simple_preprocessor::do_else(const Directive&) {
  if (_conditionals.empty() || _conditionals.back().elseSeen) return error("unexpected directive: else");
  _conditionals.back().elseSeen = true;
  _conditionals.back().enterBranch(true);
}

void simple_preprocessor::do_endif(const Directive&) {
  if (_conditionals.empty()) return error("unexpected directive: endif");
  _conditionals.pop_back();
}

void simple_preprocessor::do_define(const Directive& directive) {
  const Definition definition(directive.rest);
  _macros.define(definition.name, definition.value);
}

void simple_preprocessor::do_eval(const Directive& directive) {
  const Definition definition(directive.rest);
  const unsigned long long value = _evaluator.evaluate(definition.value.chars(), /*skip=*/false);
  const GenPtr<char> text(gen_strprintf("0x%llx", value));
  _macros.define(definition.name, text.get());
}

void simple_preprocessor::do_undef(const Directive& directive) { _macros.undefine(soleName(directive.rest)); }
