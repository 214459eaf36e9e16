// Character classes for a lexer of source lines.
#pragma once

enum GenCharKind : int { kKindEnd = -1, kKindWord = 0, kKindSpace = 2, kKindOther = 3 };

GenCharKind gen_lex_char_kind(int c);

enum GenCharClass : int {
  kClassNone = 0,
  kClassWord = 1,
  kClassSpace = 2,
  kClassSemicolon = 3,
  kClassComma = 4,
  kClassParenthesis = 5,
  kClassBrace = 6,
  kClassBracket = 7,
  kClassEscape = 8,
  kClassOperator = 9,
  kClassComment = 10,
  kClassEmptyPair = 12,  // either half of "()", "{}" or "[]"
  kClassOther = 13,
};

// kClassSpace and kClassOperator for the characters of that class, else kClassNone.
GenCharClass gen_char_class_space(int c);
GenCharClass gen_char_class_operator(int c);

// The class of `current` between its neighbours. The flags make backslashes and comment marks count.
GenCharClass gen_lex_char_class(int previous, int current, int next, bool escapes, bool comments);
