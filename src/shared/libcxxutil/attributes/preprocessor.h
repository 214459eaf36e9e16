// Executes the directive lines of an attribute file: includes, conditionals, macros and messages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/memory.h"
#include "core/scoped.h"
#include "libcxxutil/attributes/integer_evaluator.h"
#include "libcxxutil/attributes/macro_table.h"
#include "libcxxutil/attributes/parser_hooks.h"
#include "libcxxutil/attributes/pp_limits.h"

class ut_simple_preprocessor_interface {
 public:
  virtual ~ut_simple_preprocessor_interface() = default;

  virtual void define_macro(const char* name, const char* value) = 0;

  // `line` begins with the directive character. Errors are reported; the result is false only when the
  // directive was not understood.
  virtual bool process_directive(const char* line) = 0;

  // Whether the lines that follow lie in a branch that is not taken.
  virtual bool is_skipping() const = 0;

  // What the last directive asks its caller to include, even while skipping. The file is null, after an
  // error, when its macros could not be expanded.
  virtual bool include_requested() const = 0;
  virtual bool include_many_requested() const = 0;
  virtual const char* include_file() const = 0;

  // The macro that a directive defined, else the outer one, else the host's variable, else null. The text
  // is valid until the next look-up or directive.
  virtual const char* lookup_macro(const char* name, bool report) = 0;
  virtual const char* lookup_macro_key(const UTString& name, bool report) = 0;

  // What the directives have defined.
  virtual MacroTable& macro_table() = 0;
};

class simple_preprocessor final : public ut_simple_preprocessor_interface,
                                  public ut_simple_integer_evaluator_client_interface,
                                  public HookAllocated,
                                  Pinned {
 public:
  // `outerMacros` and `hooks` stay the caller's, and may be null.
  simple_preprocessor(char directiveChar, const MacroTable* outerMacros, const ParserHooks* hooks)
      : _directiveChar(directiveChar), _outerMacros(outerMacros), _hooks(hooks) {}
  static std::unique_ptr<simple_preprocessor> create(char directiveChar, const MacroTable* outerMacros,
                                                     const ParserHooks* hooks);

  // Reports a conditional that is still open.
  ~simple_preprocessor() override;

  void define_macro(const char* name, const char* value) override { _macros.define(name, value); }
  bool process_directive(const char* line) override;
  bool is_skipping() const override { return !_conditionals.empty() && !_conditionals.back().effective; }
  bool include_requested() const override { return _includeRequested; }
  bool include_many_requested() const override { return _includeMany; }
  const char* include_file() const override { return _includeFile.get(); }
  const char* lookup_macro(const char* name, bool report) override;
  const char* lookup_macro_key(const UTString& name, bool report) override;
  MacroTable& macro_table() override { return _macros; }

  const char* get_value(const char* name, bool skip) override { return lookup_macro(name, !skip); }
  uint64_t call_function(const char* name, int count, const char* const* arguments, bool skip) override;

  // A new text with the ${name} references replaced; undefined ones stay. Null, after an error, when that
  // finds no end or the path grows absurdly long.
  char* expand_path_macros(const char* path);

  // Once it is exhausted no macro is found any more. Reporting that is left to the caller.
  ReadBudget& budget() { return _budget; }

  char directive_char() const { return _directiveChar; }

  static void error(const char* format, ...);

 private:
  struct pp_if_state {
    UTString directive;
    bool parentEffective;
    bool effective = false;  // this branch is taken, and so are all around it
    bool taken = false;      // this branch or an earlier one is
    bool elseSeen = false;

    void enterBranch(bool condition);
  };

  struct Directive {
    const char* line;
    const char* rest;  // behind the name, without trailing blanks
  };

  bool request_include(const char* rest, bool many);
  void open_conditional(const char* line, bool condition);
  void do_if(const Directive& directive);
  void do_ifdef(const Directive& directive);
  void do_elif(const Directive& directive);
  void do_else(const Directive& directive);
  void do_endif(const Directive& directive);
  void do_define(const Directive& directive);
  void do_eval(const Directive& directive);
  void do_undef(const Directive& directive);
  template <void (*kReport)(const char*, ...)>
  void do_message(const Directive& directive);

  const char _directiveChar;
  const MacroTable* const _outerMacros;
  const ParserHooks* const _hooks;
  const ut_simple_integer_evaluator _evaluator{this};
  MacroTable _macros;
  ReadBudget _budget;
  std::vector<pp_if_state> _conditionals;  // innermost last
  bool _includeRequested = false;
  bool _includeMany = false;
  GenPtr<char> _includeFile;
};
