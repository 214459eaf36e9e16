/*
 * Sorts single characters into kinds and classes by fixed rules, without any state: the caller
 * supplies the neighbours as well. gen_lex_char_class tries its rules from top to bottom and the
 * first match wins, with bracketClass last for what remains. gen_char_class_operator stands apart
 * from that chain, which reports '-' alone as an operator.
 */
#include "text/lexing.h"

#include <algorithm>
#include <string_view>

#include "text/characters.h"

namespace {

bool isWordCharacter(int c) { return gen_is_ident_char(c) || c == '_'; }

bool isCommentMark(int previous, int current, int next) {
  const auto standsBeside = [&](int c) { return previous == c || next == c; };
  return (current == '*' && standsBeside('/')) ||
         (current == '/' && (standsBeside('*') || standsBeside('/')));
}

// An opening bracket also lends its class to the character behind it.
GenCharClass bracketClass(int previous, int current, int next) {
  struct Pair {
    char open;
    char close;
    GenCharClass charClass;
  };
  static constexpr Pair kPairs[] = {
      {'(', ')', kClassParenthesis}, {'{', '}', kClassBrace}, {'[', ']', kClassBracket}};

  for (const Pair& pair : kPairs) {
    if (current == pair.open) return next == pair.close ? kClassEmptyPair : pair.charClass;
    // In "()" the ')' has '(' before it and becomes kClassEmptyPair; in "(+" the '+' becomes
    // kClassParenthesis. A ')' behind a letter matches no pair and ends as kClassOther.
    if (previous == pair.open) return current == pair.close ? kClassEmptyPair : pair.charClass;
  }
  return kClassOther;
}

}  // namespace

GenCharKind gen_lex_char_kind(int c) {
  if (c == '\0') return kKindEnd;
  if (isWordCharacter(c)) return kKindWord;
  return gen_char_class_space(c) == kClassSpace ? kKindSpace : kKindOther;
}

GenCharClass gen_char_class_space(int c) { return gen_isblank(c) || c == '\n' ? kClassSpace : kClassNone; }

GenCharClass gen_char_class_operator(int c) {
  constexpr std::string_view kOperators = "!&*+-/:<=>|";
  return std::ranges::count(kOperators, c) > 0 ? kClassOperator : kClassNone;
}

GenCharClass gen_lex_char_class(int previous, int current, int next, bool escapes, bool comments) {
  if (current == '\0') return kClassNone;
  // Stands before the word test, which would otherwise claim the letter behind a backslash.
  if (escapes && (current == '\\' || previous == '\\')) return kClassEscape;
  if (isWordCharacter(current)) return kClassWord;
  // Keeps the apostrophe of "don't" inside its word.
  if (current == '\'' && gen_is_ident_char(previous) && gen_is_ident_char(next)) return kClassWord;
  if (gen_char_class_space(current) == kClassSpace) return kClassSpace;
  if (comments && isCommentMark(previous, current, next)) return kClassComment;
  if (current == ',') return kClassComma;
  if (current == '-') return kClassOperator;
  if (current == ';') return kClassSemicolon;
  return bracketClass(previous, current, next);
}
