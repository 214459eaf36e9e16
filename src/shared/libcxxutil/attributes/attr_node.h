// A group of the attribute tree: ordered attributes and ordered child groups.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/scoped.h"
#include "libcxxutil/attributes/attr_entry.h"
#include "libcxxutil/containers/hook_allocated.h"
#include "libcxxutil/containers/splay_map.h"
#include "libcxxutil/containers/string_list.h"

class ParserHooks;

// Names are case-sensitive and may repeat: a look-up finds the first attribute but the newest child. A null
// name counts as the empty one, and that is never found.
//
// A `const char*` or a list node that a getter returns is valid until that attribute changes, an AttrEntry
// until any attribute of the group is added or removed. A `char*` is a new text that the caller releases.
// Any argument may point into the tree.
class AttrNode : public HookAllocated, Pinned {
 public:
  explicit AttrNode(const char* name) : _name(name) {}
  virtual ~AttrNode() = default;

  const char* name() const { return _name.chars(); }
  AttrNode* parent() const { return _parent; }

  // The names from the top down, joined by dots. With `withFile`, a tree that was read from exactly one
  // file has that file's name and a colon in front.
  char* pathName(bool withFile) const;

  uint32_t childCount() const { return static_cast<uint32_t>(_children.size()); }
  AttrNode* firstChild() const { return childAt(0); }
  AttrNode* nextSibling() const { return _parent ? _parent->childAt(_position + 1) : nullptr; }

  AttrNode* findChild(const char* name) const;
  AttrNode* findGrandchild(const char* a, const char* b) const;
  AttrNode* findGreatGrandchild(const char* a, const char* b, const char* c) const;

  // A new child goes to the end.
  AttrNode* addChild(const char* name);
  AttrNode* findOrAddChild(const char* name);
  AttrNode* replaceChild(const char* name);

  // With `destroy` the result is null; without, it is the child, which is now a root and the caller's.
  // A group that is not a child of this one is returned untouched.
  AttrNode* removeChild(AttrNode* child, bool destroy);
  AttrNode* removeChild(const char* name, bool destroy) { return removeChild(findChild(name), destroy); }

  // Orders by the "str" attributes `key1` and `key2`, as far as they are given, and then by name. A child
  // without the attribute comes last, unless `fallback` lets the next key stand in for a missing first one.
  void sortChildren(const char* key1, const char* key2, bool ignoreCase, bool fallback);
  void sortChildrenByName() { sortChildren(nullptr, nullptr, /*ignoreCase=*/false, /*fallback=*/false); }

  // The children of that name end up in reverse order.
  void moveChildrenToFront(const char* name);

  // A deep copy that is a root of its own.
  static std::unique_ptr<AttrNode> clone(const AttrNode* source);

  // Adds a child with the attributes of `source` and, when `deep`, its descendants. A null `name` keeps
  // that of `source`.
  AttrNode* addCopy(const AttrNode* source, bool deep, const char* name);

  // Sets each attribute of `source` here; without `overwrite`, only those that this group lacks.
  void mergeAttrs(const AttrNode* source, bool overwrite);

  uint32_t attrCount() const { return static_cast<uint32_t>(_attrs.size()); }
  const AttrEntry* firstAttr() const { return _attrs.empty() ? nullptr : _attrs.data(); }
  const AttrEntry* nextAttr(const AttrEntry* attr) const;

  const AttrEntry* findAttr(const char* name) const;
  bool hasAttr(const char* name) const { return findAttr(name) != nullptr; }

  // Warns and gives null unless the attribute is of that kind. An "int32" serves as an "int64".
  const AttrEntry* requireAttr(const char* name, AttrKind kind) const;

  // A getter gives `fallback` when the attribute is missing or of another kind; a "require" one also warns.
  const char* getStr(const char* name, const char* fallback) const;
  const char* requireStr(const char* name, const char* fallback) const;
  char* requireStrQuoted(const char* name, const char* fallback) const;
  char* requireStrEscaped(const char* name, const char* fallback) const;
  int32_t getInt32(const char* name, int32_t fallback) const;
  int32_t requireInt32(const char* name, int32_t fallback) const;
  int64_t getInt64(const char* name, int64_t fallback, bool zeroExtend = false) const;
  int64_t requireInt64(const char* name, int64_t fallback, bool zeroExtend = false) const;
  bool getBool(const char* name, bool fallback) const { return getInt32(name, fallback) != 0; }
  bool requireBool(const char* name, bool fallback) const { return requireInt32(name, fallback) != 0; }
  const AttrStrNode* getStrList(const char* name) const;
  const AttrStrNode* requireStrList(const char* name) const;
  const AttrIntNode* getInt32List(const char* name) const;
  const AttrIntNode* requireInt32List(const char* name) const;

  // Both warn of a drive letter without a separator behind it, the trace of a lost backslash.
  const char* getFileName(const char* name, const char* fallback) const;
  const char* requireFileName(const char* name, const char* fallback) const;

  // These also take a "str" that is one number in C notation, unless all its bits are ones.
  int32_t getInt32OrText(const char* name, int32_t fallback) const;
  int32_t requireInt32OrText(const char* name, int32_t fallback) const;
  int64_t getInt64OrText(const char* name, int64_t fallback, bool zeroExtend = false) const;
  int64_t requireInt64OrText(const char* name, int64_t fallback, bool zeroExtend = false) const;

  // The getters of a child or a grandchild. A missing group gives `fallback` without a warning.
  const char* getStrIn(const char* group, const char* name, const char* fallback) const;
  const char* requireStrIn(const char* group, const char* name, const char* fallback) const;
  int32_t getInt32In(const char* group, const char* name, int32_t fallback) const;
  int32_t requireInt32In(const char* group, const char* name, int32_t fallback) const;
  int64_t getInt64In(const char* group, const char* name, int64_t fallback) const;
  int64_t requireInt64In(const char* group, const char* name, int64_t fallback) const;
  bool getBoolIn(const char* group, const char* name, bool fallback) const;
  const char* requireStrIn2(const char* group, const char* subgroup, const char* name,
                            const char* fallback) const;
  int32_t requireInt32In2(const char* group, const char* subgroup, const char* name, int32_t fallback) const;
  int64_t requireInt64In2(const char* group, const char* subgroup, const char* name, int64_t fallback) const;

  // These add an attribute even when there is one of that name.
  void addStr(const char* name, const char* text) { addAttr(name, UTString(text)); }
  void addInt32(const char* name, int32_t value) { addAttr(name, value); }
  void addInt64(const char* name, int64_t value) { addAttr(name, value); }
  void addStrList(const char* name, const char* text);
  void addInt32List(const char* name, int32_t value);

  // These replace the kind and value of the attribute and return true, or add it and return false.
  bool setStr(const char* name, const char* text) { return setAttr(name, UTString(text)); }
  bool setInt32(const char* name, int32_t value) { return setAttr(name, value); }
  bool setInt64(const char* name, int64_t value) { return setAttr(name, value); }
  bool setStrList(const char* name, const char* text);
  bool setInt32List(const char* name, int32_t value);

  // The same, except that an empty list adds nothing.
  bool setStrListFrom(const char* name, const AttrStrNode* list);
  bool setInt32ListFrom(const char* name, const AttrIntNode* list);

  // These extend an attribute of their own kind, and otherwise act like the "set" forms.
  bool appendStr(const char* name, const char* text);
  bool appendStrList(const char* name, const char* text);
  bool appendInt32List(const char* name, int32_t value);

  bool removeAttr(const char* name);

  // Writes `group` in the format of attribute files: in braces, or with `flat` as dotted paths. `prefix` is
  // the group's indent or its parent's path; null leaves out the group's own braces.
  static void writeTree(const AttrNode* group, FILE* stream, const char* prefix, bool flat,
                        const ParserHooks* hooks);

 private:
  // Only the root of a file has this list.
  virtual const StringList* sourceFiles() const { return nullptr; }

  AttrNode* childAt(size_t position) const;
  AttrNode* adopt(std::unique_ptr<AttrNode> child);
  void renumberChildren();
  std::unique_ptr<AttrNode> copy(const char* name, bool deep) const;

  AttrValue* findValue(const char* name);
  void addAttr(const char* name, AttrValue value);
  bool setAttr(const char* name, AttrValue value);
  template <typename T>
  bool appendElement(const char* name, T element);

  const UTString _name;
  AttrNode* _parent = nullptr;
  size_t _position = 0;  // among the parent's children
  std::vector<AttrEntry> _attrs;
  std::vector<std::unique_ptr<AttrNode>> _children;
  ut_splay_map<UTString, size_t> _attrIndex;
  ut_splay_map<UTString, AttrNode*> _childIndex;
};
