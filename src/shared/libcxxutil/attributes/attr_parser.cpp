#include "libcxxutil/attributes/attr_parser.h"

#include <cstdint>
#include <optional>

#include "libcxxutil/attributes/pp_lexing.h"
#include "text/compare.h"
#include "text/numbers.h"

namespace {

std::optional<bool> booleanWord(const char* token) {
  const auto begins = [token](const char* word) { return gen_strcaseprefix(token, word); };
  if (gen_strequal(token, "false") || begins("no") || begins("off")) return false;
  if (begins("true") || begins("yes") || begins("on")) return true;
  return std::nullopt;
}

int sizeShift(char suffix) {
  if (toUpperAscii(suffix) == 'K') return 10;
  return toUpperAscii(suffix) == 'M' ? 20 : 0;
}

}  // namespace

AttrFile::Parser::Parser(AttrFile& file, simple_pp_reader& reader, AttrNode* group)
    : _file(file), _reader(reader), _current{group, 0} {
  for (const AttrNode* above = group->parent(); above; above = above->parent()) ++_current.depth;
  _openGroups.push_back(_current);
}

// Input that the reader has cut short needs no second message.
bool AttrFile::Parser::fail(const char* message) {
  return !_reader.failed() && _file.parseError("%s", message);
}

const char* AttrFile::Parser::nextOnLine() {
  const char* token = _reader.next_token_on_line();
  if (!token) fail("unexpected end of line");
  return token;
}

bool AttrFile::Parser::parseStatements() {
  for (;;) {
    const char* token = _reader.next_token_on_line();
    if (!token) {
      _current = _openGroups.back();
      token = _reader.next_token();
    }
    if (!token) break;
    if (!gen_streq(token, ";") && !parseStatement(token)) return false;
  }
  return _openGroups.size() == 1 ? !_reader.failed() : fail("expected '}'");
}

bool AttrFile::Parser::parseStatement(const char* token) {
  _name.clear();
  if (pp_is_word_char(*token)) {
    _name = pp_is_quote(*token) ? _reader.unquote_token(token) : token;
    token = nextOnLine();
    if (!token) return false;
  }
  if (gen_strprefix(token, "+=")) return parseValue(true);
  switch (*token) {
    case '=':
      return parseValue(false);
    case '.':
      return enterGroup();
    case '{':
      if (!enterGroup()) return false;
      _openGroups.push_back(_current);
      return true;
    case '}':
      if (_openGroups.size() == 1) return fail("unexpected '}'");
      _openGroups.pop_back();
      _current = _openGroups.back();
      return true;
    default:
      return _file.parseError("unknown operator sequence \"%.2s\" ", token);
  }
}

bool AttrFile::Parser::countEntry() {
  return ++_entries <= kMaxAttrEntries || fail("too many groups and values");
}

bool AttrFile::Parser::enterGroup() {
  if (_current.depth >= kMaxAttrNesting) return fail("groups nested too deeply");
  if (!countEntry()) return false;
  _current = {_current.node->findOrAddChild(_name.c_str()), _current.depth + 1};
  return true;
}

bool AttrFile::Parser::parseValue(bool append) {
  const char* token = _reader.next_token();
  if (_name.empty()) return fail("empty attribute name");
  if (!token) return fail("empty attribute value");
  if (!countEntry()) return false;

  const char* text = _reader.unquote_token(token);
  if (!text && _file._stringsOnly) text = token;
  if (!text) return *token == '{' ? parseList(append) : parseNumber(token, append);
  if (append) {
    _current.node->appendStr(_name.c_str(), text);
  } else {
    _current.node->setStr(_name.c_str(), text);
  }
  return true;
}

bool AttrFile::Parser::parseNumber(const char* token, bool append) {
  const bool negative = gen_streq(token, "-");
  uint64_t magnitude = 0;
  if (const std::optional<bool> truth = booleanWord(token)) {
    magnitude = *truth;
  } else {
    if (negative) token = nextOnLine();
    if (!token) return false;
    const char* end = nullptr;
    magnitude = gen_strtoull(token, &end, 0);
    if (end == token) return fail("");
    if (_file._sizeSuffixes) magnitude <<= sizeShift(*end);
  }

  const uint64_t bits = negative ? 0 - magnitude : magnitude;
  const bool wide = bits > UINT32_MAX && !(negative && magnitude <= uint64_t{1} << 31);
  AttrNode& group = *_current.node;
  const char* name = _name.c_str();
  if (append && wide) {
    group.addInt64(name, static_cast<int64_t>(bits));
  } else if (append) {
    group.addInt32(name, static_cast<int32_t>(bits));
  } else if (wide) {
    group.setInt64(name, static_cast<int64_t>(bits));
  } else {
    group.setInt32(name, static_cast<int32_t>(bits));
  }
  return true;
}

bool AttrFile::Parser::parseList(bool append) {
  const char* token = nextOnLine();
  const bool integers = token && _file._intLists && !pp_is_quote(*token);
  for (bool first = true; token && countEntry(); first = false) {
    const bool extend = append || !first;
    if (!(integers ? parseIntegerElement(token, first, extend) : parseStringElement(token, extend))) break;
    const char* separator = _reader.next_token();
    if (gen_streq(separator, "}")) return true;
    if (!gen_streq(separator, ",")) return fail("expected '}'");
    token = nextOnLine();
  }
  return false;
}

bool AttrFile::Parser::parseIntegerElement(const char* token, bool first, bool append) {
  const bool negative = first && gen_streq(token, "-");
  if (negative) token = nextOnLine();
  if (!token) return false;
  const char* end = nullptr;
  const uint32_t magnitude = gen_strtoul_int(token, &end, 0);
  if (end == token) return fail(first ? "expected an integer or string" : "expected an integer");

  const auto value = static_cast<int32_t>(negative ? 0 - magnitude : magnitude);
  if (append) {
    _current.node->appendInt32List(_name.c_str(), value);
  } else {
    _current.node->setInt32List(_name.c_str(), value);
  }
  return true;
}

bool AttrFile::Parser::parseStringElement(const char* token, bool append) {
  const char* text = _reader.unquote_token(token);
  if (!text) return fail("expected a string");
  if (append) {
    _current.node->appendStrList(_name.c_str(), text);
  } else {
    _current.node->setStrList(_name.c_str(), text);
  }
  return true;
}
