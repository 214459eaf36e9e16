#include "libcxxutil/attributes/integer_evaluator.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/scoped.h"
#include "libcxxutil/attributes/pp_lexing.h"
#include "libcxxutil/attributes/pp_limits.h"
#include "text/compare.h"
#include "text/copy.h"

namespace {

constexpr int kUnaryPrecedence = 13;
constexpr size_t kMaxArguments = 12;

// Each error quotes the rest of the expression, so without a limit the output would be quadratic.
constexpr int kMaxErrors = 20;

struct Symbol {
  const char* text;
  int precedence = 0;  // 0 unless it can stand between two operands
  uint64_t (*apply)(uint64_t left, uint64_t right) = nullptr;
};

template <typename Operation>
uint64_t apply(uint64_t left, uint64_t right) {
  return Operation()(left, right);
}

// A symbol stands before any shorter one that it begins with.
constexpr Symbol kSymbols[] = {
    {",", 1, [](uint64_t, uint64_t right) { return right; }},
    {"?", 2},
    {"||", 3, apply<std::logical_or<>>},
    {"&&", 4, apply<std::logical_and<>>},
    {"|", 5, apply<std::bit_or<>>},
    {"^", 6, apply<std::bit_xor<>>},
    {"&", 7, apply<std::bit_and<>>},
    {"==", 8, apply<std::equal_to<>>},
    {"!=", 8, apply<std::not_equal_to<>>},
    {"<<", 10, [](uint64_t left, uint64_t right) { return left << (right % 64); }},
    {">>", 10, [](uint64_t left, uint64_t right) { return left >> (right % 64); }},
    {"<=", 9, apply<std::less_equal<>>},
    {">=", 9, apply<std::greater_equal<>>},
    {"<", 9, apply<std::less<>>},
    {">", 9, apply<std::greater<>>},
    {"+", 11, apply<std::plus<>>},
    {"-", 11, apply<std::minus<>>},
    {"*", 12, apply<std::multiplies<>>},
    {"!"},
    {"("},
    {")"},
    {":"},
};

enum class TokenKind { End, Invalid, Name, String, Number, Symbol };

struct Token {
  TokenKind kind;
  std::string_view text;
  const Symbol* symbol = nullptr;

  bool is(std::string_view spelling) const { return symbol && text == spelling; }
  const char* end() const { return text.data() + text.size(); }
};

Token peek(const char* position) {
  const char* text = pp_skip_blanks(position);
  if (*text == '\0') return {TokenKind::End, {text, text}};
  if (pp_is_ident_start(*text)) return {TokenKind::Name, pp_ident(text)};
  if (pp_is_quote(*text)) return {TokenKind::String, {text, pp_quoted_end(text)}};
  if (pp_is_digit(*text)) return {TokenKind::Number, {text, pp_sized_number_end(text)}};
  for (const Symbol& symbol : kSymbols) {
    if (!gen_strprefix(text, symbol.text)) continue;
    return {TokenKind::Symbol, {text, std::string_view(symbol.text).size()}, &symbol};
  }
  return {TokenKind::Invalid, {text, 1}};
}

Token read_token(const char*& position) {
  const Token token = peek(position);
  position = token.end();
  return token;
}

// Null for a token that cannot be an argument.
char* argumentText(const Token& token) {
  switch (token.kind) {
    case TokenKind::Name:
      return newText(token.text);
    case TokenKind::String:
      return pp_quoted_copy(token.text.data(), nullptr);
    case TokenKind::Number:
      return gen_strprintf("%lld", static_cast<long long>(pp_sized_number(token.text.data(), nullptr)));
    default:
      return nullptr;
  }
}

// The state of one evaluation.
class Evaluation {
 public:
  explicit Evaluation(ut_simple_integer_evaluator_client_interface* client) : _client(client) {}

  uint64_t parse_expression(const char*& position, int minPrecedence, bool skip);

 private:
  // Empty for a failure, which parse_expression reports.
  using Result = std::optional<uint64_t>;

  Result parseOperand(const char*& position, bool skip);
  Result parseRightSide(uint64_t left, const Token& operation, const char*& position, bool skip);
  Result parseCall(std::string_view name, const char*& position, bool skip);
  Result valueOf(std::string_view name);

  ut_simple_integer_evaluator_client_interface* _client;
  std::vector<std::string_view> _valuesInProgress;
  size_t _depth = 0;
  int _errors = 0;
  bool _abandoned = false;
};

uint64_t Evaluation::parse_expression(const char*& position, int minPrecedence, bool skip) {
  const ScopedValue depth(_depth, _depth + 1);
  if (_depth > kMaxAttrNesting && !_abandoned) {
    gen_error("parse error: expression nested too deeply");
    _abandoned = true;
  }
  if (_abandoned) return 0;

  const char* place = position;
  Result value = parseOperand(position, skip);
  while (value && !_abandoned) {
    position = pp_skip_blanks(position);  // once, and not again at each level that peeks at this token
    const Token next = peek(position);
    if (next.kind == TokenKind::End || next.is(")") || next.is(":")) return *value;
    if (!next.symbol || next.symbol->precedence == 0) break;
    if (next.symbol->precedence < minPrecedence) return *value;
    place = std::exchange(position, next.end());
    value = parseRightSide(*value, next, position, skip);
  }
  if (!_abandoned) {
    gen_error("parse error: near: \"%s\"", place);
    _abandoned = ++_errors == kMaxErrors;
  }
  return 0;
}

Evaluation::Result Evaluation::parseOperand(const char*& position, bool skip) {
  const Token token = read_token(position);
  if (token.kind == TokenKind::Number) return pp_sized_number(token.text.data(), nullptr);
  if (token.kind == TokenKind::Name) {
    if (peek(position).is("(")) return parseCall(token.text, position, skip);
    return skip ? 0 : valueOf(token.text);
  }
  if (token.is("(")) {
    const uint64_t value = parse_expression(position, 0, skip);
    return read_token(position).is(")") ? Result(value) : std::nullopt;
  }
  if (token.is("+")) return parse_expression(position, kUnaryPrecedence, skip);
  if (token.is("-")) return 0 - parse_expression(position, kUnaryPrecedence, skip);
  if (token.is("!")) return parse_expression(position, kUnaryPrecedence, skip) == 0;
  return std::nullopt;
}

Evaluation::Result Evaluation::parseRightSide(uint64_t left, const Token& operation, const char*& position,
                                              bool skip) {
  const int precedence = operation.symbol->precedence;
  const bool unneeded = left ? operation.is("||") : operation.is("&&") || operation.is("?");
  const uint64_t right = parse_expression(position, precedence, skip || unneeded);
  if (!operation.is("?")) return operation.symbol->apply(left, right);

  if (!read_token(position).is(":")) return std::nullopt;
  const uint64_t otherwise = parse_expression(position, precedence, skip || left != 0);
  return left ? right : otherwise;
}

Evaluation::Result Evaluation::parseCall(std::string_view name, const char*& position, bool skip) {
  std::vector<GenPtr<char>> owners;
  std::vector<const char*> arguments;
  read_token(position);
  for (Token token = read_token(position); !token.is(")"); token = read_token(position)) {
    if (token.is(",") && !arguments.empty()) token = read_token(position);
    const char* argument = owners.emplace_back(argumentText(token)).get();
    if (!argument) return std::nullopt;
    if (arguments.size() == kMaxArguments) {
      gen_error("parse error: too many arguments");
      return std::nullopt;
    }
    arguments.push_back(argument);
  }
  return _client->call_function(std::string(name).c_str(), static_cast<int>(arguments.size()),
                                arguments.data(), skip);
}

Evaluation::Result Evaluation::valueOf(std::string_view name) {
  const GenPtr<char> text(gen_strdup(_client->get_value(std::string(name).c_str(), /*skip=*/false)));
  if (!text) return 0;
  const char* position = nullptr;
  const uint64_t number = pp_sized_number(text.get(), &position);
  if (*position == '\0') return number;

  const std::string_view expression = text.get();
  if (std::ranges::find(_valuesInProgress, expression) != _valuesInProgress.end()) {
    gen_error("parse error: infinite recursion");
    return std::nullopt;
  }
  _valuesInProgress.push_back(expression);
  const ScopeExit done([this] { _valuesInProgress.pop_back(); });
  position = text.get();
  return parse_expression(position, 0, /*skip=*/false);
}

}  // namespace

uint64_t ut_simple_integer_evaluator::evaluate(const char* text, bool skip) const {
  return Evaluation(_client).parse_expression(text, 0, skip);
}
