// One attribute: a name and a typed value.
#pragma once

#include <cstdint>
#include <utility>
#include <variant>

#include "libcxxutil/containers/hook_allocated.h"
#include "libcxxutil/containers/ut_string.h"

enum class AttrKind : uint8_t { Str, Int32, StrList, Int32List, Int64 };

// The keyword by which messages name a kind; "" for any other value.
const char* attrKindName(AttrKind kind);

template <typename T>
struct AttrListNode : HookAllocated {
  explicit AttrListNode(T element) : value(std::move(element)) {}

  const AttrListNode* next = nullptr;
  const T value;
};

using AttrStrNode = AttrListNode<UTString>;
using AttrIntNode = AttrListNode<int32_t>;

// Owns a chain of nodes, which stay where they are while it grows or moves.
template <typename T>
class AttrList {
 public:
  using Node = AttrListNode<T>;

  AttrList() = default;
  explicit AttrList(const Node* first) {
    for (const Node* node = first; node; node = node->next) append(node->value);
  }
  AttrList(const AttrList& other) : AttrList(other._first) {}
  AttrList(AttrList&& other) noexcept { swap(other); }
  ~AttrList() {
    while (_first) delete std::exchange(_first, _first->next);
  }

  AttrList& operator=(AttrList other) noexcept {
    swap(other);
    return *this;
  }

  const Node* first() const { return _first; }

  void append(T element) {
    auto* node = new Node(std::move(element));
    (_last ? _last->next : _first) = node;
    _last = node;
  }

 private:
  void swap(AttrList& other) {
    std::swap(_first, other._first);
    std::swap(_last, other._last);
  }

  const Node* _first = nullptr;
  Node* _last = nullptr;
};

// In the order of AttrKind. A text may be the null string.
using AttrValue = std::variant<UTString, int32_t, AttrList<UTString>, AttrList<int32_t>, int64_t>;

struct AttrEntry {
  UTString name;
  AttrValue value;
};

inline AttrKind attrKind(const AttrEntry* attr) { return static_cast<AttrKind>(attr->value.index()); }
inline const char* attrName(const AttrEntry* attr) { return attr->name.chars(); }

// For a null attribute, and for one of another kind, these give null or -1. An "int32" serves as an "int64".
const char* attrStr(const AttrEntry* attr);
int32_t attrInt32(const AttrEntry* attr);
int64_t attrInt64(const AttrEntry* attr);
const AttrStrNode* attrStrList(const AttrEntry* attr);
const AttrIntNode* attrInt32List(const AttrEntry* attr);

// The text of a "str", or the texts of a "str_list", in a new null-terminated array; null when there are
// none. With `copy` the texts are new as well, else they stay the attribute's. `count` may be null.
const char** attrStrArray(const AttrEntry* attr, bool copy, int* count);
