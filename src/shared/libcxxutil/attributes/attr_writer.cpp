// Writes a tree as text that reads back to the same values.
#include <algorithm>
#include <string>

#include "core/format.h"
#include "core/memory.h"
#include "libcxxutil/attributes/attr_node.h"
#include "libcxxutil/attributes/parser_hooks.h"
#include "libcxxutil/attributes/pp_lexing.h"
#include "text/inspect.h"
#include "text/quotes.h"

namespace {

constexpr char kEndOfTextFile = '\x1a';
constexpr char kIndent[] = "    ";

// Quotes the text, and also escapes what the reader would take for a macro or for the end of a line or file.
std::string quoted(const char* text, char* (*quote)(const char*)) {
  const GenPtr<char> plain(quote(orEmpty(text)));
  std::string result;
  for (const char* c = plain.get(); *c; ++c) {
    if (*c == '\n' || *c == '\r') {
      pp_encode_character(c, &result);
    } else if (*c == kEndOfTextFile) {
      result += "\\032";
    } else if (*c == '$' && (c[1] == '{' || pp_is_ident_start(c[1]))) {
      result += "\\$";
    } else {
      result += *c;
    }
  }
  return result;
}

std::string attrNameForWriting(const char* name) {
  const bool bare =
      std::ranges::all_of(viewOf(name), [](char c) { return gen_isalnum_ascii(c) || c == '_'; });
  return bare ? name : quoted(name, gen_quote_double);
}

std::string hexText(uint64_t value) {
  const GenPtr<char> text(gen_strprintf("0x%llx", static_cast<unsigned long long>(value)));
  return text.get();
}

std::string elementText(const UTString& text, bool) { return quoted(text.chars(), pp_quote_c_string); }

// Only the first element of a list may have a sign.
std::string elementText(int32_t value, bool first) {
  return first || value >= 0 ? std::to_string(value) : hexText(static_cast<uint32_t>(value));
}

template <typename T>
std::string listText(const AttrListNode<T>* first) {
  std::string text = "{ ";
  for (const auto* node = first; node; node = node->next) {
    text += elementText(node->value, node == first) + (node->next ? ", " : "");
  }
  return text + " }";
}

std::string valueText(const AttrEntry* attr, bool flat) {
  switch (attrKind(attr)) {
    case AttrKind::Str:
      return quoted(attrStr(attr), flat ? gen_quote_double : pp_quote_c_string);
    case AttrKind::Int32:
      return std::to_string(attrInt32(attr));
    case AttrKind::Int64:
      return hexText(static_cast<uint64_t>(attrInt64(attr)));
    case AttrKind::StrList:
      return flat ? "..." : listText(attrStrList(attr));
    case AttrKind::Int32List:
      return flat ? "..." : listText(attrInt32List(attr));
  }
  return {};
}

// An assignment would overwrite the earlier attribute of that name.
bool isFurtherNumber(const AttrNode* group, const AttrEntry* attr) {
  const bool number = attrKind(attr) == AttrKind::Int32 || attrKind(attr) == AttrKind::Int64;
  return number && group->hasAttr(attrName(attr)) && group->findAttr(attrName(attr)) != attr;
}

void writeAttrs(const AttrNode* group, FILE* stream, const std::string& lead, bool flat) {
  for (const AttrEntry* attr = group->firstAttr(); attr; attr = group->nextAttr(attr)) {
    const char* operation = flat ? "=" : isFurtherNumber(group, attr) ? " += " : " = ";
    gen_fprintf(stream, "%s%s%s%s\n", lead.c_str(), attrNameForWriting(attrName(attr)).c_str(), operation,
                valueText(attr, flat).c_str());
  }
}

}  // namespace

void AttrNode::writeTree(const AttrNode* group, FILE* stream, const char* prefix, bool flat,
                         const ParserHooks* hooks) {
  ParserHooks::notifyWrite(hooks, stream, prefix, flat);
  const std::string name = attrNameForWriting(group->name());
  const bool braces = prefix && !flat;

  std::string childPrefix;
  if (flat) childPrefix = isNullOrEmpty(prefix) ? name : prefix + ("." + name);
  if (braces) childPrefix = prefix + std::string(kIndent);

  if (braces) gen_fprintf(stream, "%s%s {\n", prefix, name.c_str());
  writeAttrs(group, stream, flat && !childPrefix.empty() ? childPrefix + '.' : childPrefix, flat);
  for (const auto& child : group->_children) writeTree(child.get(), stream, childPrefix.c_str(), flat, hooks);
  if (braces) gen_fprintf(stream, "%s}\n", prefix);
}
