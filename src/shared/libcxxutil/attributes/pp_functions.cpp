// The functions that a condition may call.
#include <algorithm>
#include <span>
#include <string_view>

#include "libcxxutil/attributes/pp_lexing.h"
#include "libcxxutil/attributes/preprocessor.h"
#include "system/files/viewpath.h"
#include "text/compare.h"

namespace {

struct Call {
  simple_preprocessor& preprocessor;
  const ParserHooks* hooks;
  std::span<const char* const> arguments;
  bool skip;

  // The macro that the first argument names.
  const char* macro() const { return preprocessor.lookup_macro(arguments[0], /*report=*/false); }
  bool mayAskSystem() const { return preprocessor.budget().spend(ReadBudget::kSystemCost); }
};

uint64_t numberIn(const char* text) { return text ? pp_number(text, nullptr) : 0; }

uint64_t defined(const Call& call) { return call.macro() != nullptr; }

uint64_t definedToValue(const Call& call) {
  const char* value = call.macro();
  return value && numberIn(value) == numberIn(call.arguments[1]);
}

uint64_t isTrue(const Call& call) { return numberIn(call.macro()) != 0; }

uint64_t notEmpty(const Call& call) {
  const char* value = call.macro();
  return value && *value;
}

uint64_t environmentValue(const Call& call) {
  return numberIn(ParserHooks::getVariable(call.hooks, call.arguments[0]));
}

uint64_t commandValue(const Call& call) {
  if (call.skip || !call.mayAskSystem()) return 0;
  const GenPtr<char> output(ParserHooks::runCommand(call.hooks, call.arguments[0]));
  return numberIn(output.get());
}

uint64_t fileExists(const Call& call) {
  const GenPtr<char> path(call.preprocessor.expand_path_macros(call.arguments[0]));
  return path && call.mayAskSystem() && V_access(path.get(), kAccessRead) == 0;
}

template <bool (*kMatches)(const char* value, const char* candidate)>
uint64_t matchesAny(const Call& call) {
  // A copy, since the host may answer each look-up from one buffer.
  const UTString value = call.preprocessor.lookup_macro(call.arguments[0], !call.skip);
  if (value.isNull()) return 0;
  return std::any_of(call.arguments.begin() + 1, call.arguments.end(), [&](const char* argument) {
    const char* macro = call.preprocessor.lookup_macro(argument, /*report=*/false);
    return kMatches(value.chars(), macro ? macro : argument);
  });
}

struct Function {
  std::string_view name;
  uint64_t (*run)(const Call& call);
  int arguments;
  bool orMore = false;
};

constexpr Function kFunctions[] = {
    {"defined", defined, 1},
    {"definedtoval", definedToValue, 2},
    {"defined_to_val", definedToValue, 2},
    {"env", environmentValue, 1},
    {"eval_cmd", commandValue, 1},
    {"fileexists", fileExists, 1},
    {"file_exists", fileExists, 1},
    {"istrue", isTrue, 1},
    {"is_true", isTrue, 1},
    {"notempty", notEmpty, 1},
    {"streq", matchesAny<gen_streq>, 2, true},
    {"strpref", matchesAny<gen_strprefix>, 2, true},
    {"strprefix", matchesAny<gen_strprefix>, 2, true},
};

}  // namespace

uint64_t simple_preprocessor::call_function(const char* name, int count, const char* const* arguments,
                                            bool skip) {
  const auto* function = std::ranges::find(kFunctions, std::string_view(name), &Function::name);
  if (function == std::end(kFunctions)) {
    error("unknown function: %s", name);
  } else if (function->orMore && count < function->arguments) {
    error("too few arguments %s", name);
  } else if (!function->orMore && count != function->arguments) {
    error("too many arguments %s", name);
  } else {
    return function->run({*this, _hooks, {arguments, static_cast<size_t>(count)}, skip});
  }
  return 0;
}
