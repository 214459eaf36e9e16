// Reading a group's attributes.
#include <cstdint>

#include "core/memory.h"
#include "core/messages.h"
#include "libcxxutil/attributes/attr_node.h"
#include "text/characters.h"
#include "text/escapes.h"
#include "text/inspect.h"
#include "text/numbers.h"
#include "text/path_components.h"
#include "text/quotes.h"

namespace {

bool servesAs(const AttrEntry* attr, AttrKind kind) {
  return attr && (attrKind(attr) == kind || (kind == AttrKind::Int64 && attrKind(attr) == AttrKind::Int32));
}

const char* strOr(const AttrEntry* attr, const char* fallback) {
  return servesAs(attr, AttrKind::Str) ? attrStr(attr) : fallback;
}

int32_t int32Or(const AttrEntry* attr, int32_t fallback) {
  return servesAs(attr, AttrKind::Int32) ? attrInt32(attr) : fallback;
}

int64_t int64Or(const AttrEntry* attr, int64_t fallback, bool zeroExtend) {
  if (zeroExtend && servesAs(attr, AttrKind::Int32)) return static_cast<uint32_t>(attrInt32(attr));
  return servesAs(attr, AttrKind::Int64) ? attrInt64(attr) : fallback;
}

// All ones is also what `parse` gives for a number that is too large.
template <typename Signed, typename Unsigned>
Signed numberOr(const char* text, Unsigned (*parse)(const char*, const char**, int), Signed fallback) {
  if (!text) return fallback;
  const char* end = nullptr;
  const auto value = static_cast<Signed>(parse(text, &end, 0));
  return *end == '\0' && value != -1 ? value : fallback;
}

template <typename Getter, typename T, typename... Options>
T ask(const AttrNode* group, Getter getter, const char* name, T fallback, Options... options) {
  return group ? (group->*getter)(name, fallback, options...) : fallback;
}

const char* checkFileNameAttr(const char* name, const char* value) {
  if (hasDrive(value) && !gen_is_dirsep(value[2])) {
    gen_warning("filename attribute \"%s\" appears to not have been backslashed \"%s\"", orEmpty(name),
                value);
  }
  return value;
}

}  // namespace

const AttrEntry* AttrNode::nextAttr(const AttrEntry* attr) const {
  return attr && attr != &_attrs.back() ? attr + 1 : nullptr;
}

const AttrEntry* AttrNode::findAttr(const char* name) const {
  const auto* entry = _attrIndex.find(name);
  return entry ? &_attrs[entry->value] : nullptr;
}

const AttrEntry* AttrNode::requireAttr(const char* name, AttrKind kind) const {
  const AttrEntry* attr = findAttr(name);
  if (servesAs(attr, kind)) return attr;
  const GenPtr<char> path(pathName(true));
  gen_warning("\"%s\": is missing required %s attribute \"%s\"", path.get(), attrKindName(kind),
              orEmpty(name));
  return nullptr;
}

const char* AttrNode::getStr(const char* name, const char* fallback) const {
  return strOr(findAttr(name), fallback);
}

const char* AttrNode::requireStr(const char* name, const char* fallback) const {
  return strOr(requireAttr(name, AttrKind::Str), fallback);
}

char* AttrNode::requireStrQuoted(const char* name, const char* fallback) const {
  return gen_quote_double(requireStr(name, fallback));
}

char* AttrNode::requireStrEscaped(const char* name, const char* fallback) const {
  return gen_c_escape(requireStr(name, fallback));
}

const char* AttrNode::getFileName(const char* name, const char* fallback) const {
  return checkFileNameAttr(name, getStr(name, fallback));
}

const char* AttrNode::requireFileName(const char* name, const char* fallback) const {
  return checkFileNameAttr(name, requireStr(name, fallback));
}

int32_t AttrNode::getInt32(const char* name, int32_t fallback) const {
  return int32Or(findAttr(name), fallback);
}

int32_t AttrNode::requireInt32(const char* name, int32_t fallback) const {
  return int32Or(requireAttr(name, AttrKind::Int32), fallback);
}

int64_t AttrNode::getInt64(const char* name, int64_t fallback, bool zeroExtend) const {
  return int64Or(findAttr(name), fallback, zeroExtend);
}

int64_t AttrNode::requireInt64(const char* name, int64_t fallback, bool zeroExtend) const {
  return int64Or(requireAttr(name, AttrKind::Int64), fallback, zeroExtend);
}

int32_t AttrNode::getInt32OrText(const char* name, int32_t fallback) const {
  return getInt32(name, numberOr(getStr(name, nullptr), gen_strtoul_int, fallback));
}

int32_t AttrNode::requireInt32OrText(const char* name, int32_t fallback) const {
  const bool usable = servesAs(findAttr(name), AttrKind::Int32) || requireAttr(name, AttrKind::Str);
  return usable ? getInt32OrText(name, fallback) : fallback;
}

int64_t AttrNode::getInt64OrText(const char* name, int64_t fallback, bool zeroExtend) const {
  return getInt64(name, numberOr(getStr(name, nullptr), gen_strtoull, fallback), zeroExtend);
}

int64_t AttrNode::requireInt64OrText(const char* name, int64_t fallback, bool zeroExtend) const {
  const bool usable = servesAs(findAttr(name), AttrKind::Str) || requireAttr(name, AttrKind::Int64);
  return usable ? getInt64OrText(name, fallback, zeroExtend) : fallback;
}

const AttrStrNode* AttrNode::getStrList(const char* name) const { return attrStrList(findAttr(name)); }

const AttrStrNode* AttrNode::requireStrList(const char* name) const {
  return attrStrList(requireAttr(name, AttrKind::StrList));
}

const AttrIntNode* AttrNode::getInt32List(const char* name) const { return attrInt32List(findAttr(name)); }

const AttrIntNode* AttrNode::requireInt32List(const char* name) const {
  return attrInt32List(requireAttr(name, AttrKind::Int32List));
}

const char* AttrNode::getStrIn(const char* group, const char* name, const char* fallback) const {
  return ask(findChild(group), &AttrNode::getStr, name, fallback);
}

const char* AttrNode::requireStrIn(const char* group, const char* name, const char* fallback) const {
  return ask(findChild(group), &AttrNode::requireStr, name, fallback);
}

int32_t AttrNode::getInt32In(const char* group, const char* name, int32_t fallback) const {
  return ask(findChild(group), &AttrNode::getInt32, name, fallback);
}

int32_t AttrNode::requireInt32In(const char* group, const char* name, int32_t fallback) const {
  return ask(findChild(group), &AttrNode::requireInt32, name, fallback);
}

int64_t AttrNode::getInt64In(const char* group, const char* name, int64_t fallback) const {
  return ask(findChild(group), &AttrNode::getInt64, name, fallback, /*zeroExtend=*/false);
}

int64_t AttrNode::requireInt64In(const char* group, const char* name, int64_t fallback) const {
  return ask(findChild(group), &AttrNode::requireInt64, name, fallback, /*zeroExtend=*/false);
}

bool AttrNode::getBoolIn(const char* group, const char* name, bool fallback) const {
  return ask(findChild(group), &AttrNode::getBool, name, fallback);
}

const char* AttrNode::requireStrIn2(const char* group, const char* subgroup, const char* name,
                                    const char* fallback) const {
  return ask(findGrandchild(group, subgroup), &AttrNode::requireStr, name, fallback);
}

int32_t AttrNode::requireInt32In2(const char* group, const char* subgroup, const char* name,
                                  int32_t fallback) const {
  return ask(findGrandchild(group, subgroup), &AttrNode::requireInt32, name, fallback);
}

int64_t AttrNode::requireInt64In2(const char* group, const char* subgroup, const char* name,
                                  int64_t fallback) const {
  return ask(findGrandchild(group, subgroup), &AttrNode::requireInt64, name, fallback, /*zeroExtend=*/false);
}
