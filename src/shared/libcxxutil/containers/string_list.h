// A doubly linked list of strings, which share their characters with those that they were made from.
#pragma once

#include <initializer_list>
#include <memory>

#include "libcxxutil/containers/hook_allocated.h"
#include "libcxxutil/containers/node_chain.h"
#include "libcxxutil/containers/ut_string.h"
#include "text/sort.h"

struct StringListNode : HookAllocated {
  UTString text;
  StringListNode* next = nullptr;
  StringListNode* prev = nullptr;
};

// A list argument may be null, which counts as empty, or this list itself.
class StringList : private NodeChain<StringListNode> {
  static const UTString& textOf(const StringListNode* node) { return node->text; }

 public:
  using Node = StringListNode;
  using Iterator = NodeIterator<Node, textOf>;

  StringList() = default;
  StringList(std::initializer_list<UTString> texts);
  explicit StringList(const StringList* other) { appendAll(other); }
  StringList(const StringList& other) : StringList(&other) {}
  StringList(StringList&& other) noexcept { splice(nullptr, other); }
  ~StringList() { clear(); }

  StringList& operator=(StringList other) noexcept;
  void assign(const StringList* other) { *this = StringList(other); }

  // Null for null.
  static std::unique_ptr<StringList> copyOf(const StringList* other);

  using NodeChain::count;
  using NodeChain::empty;
  using NodeChain::head;
  using NodeChain::tail;
  Iterator begin() const { return Iterator(head()); }
  Iterator end() const { return Iterator(); }

  // A null `before` stands for the end.
  Node* insertNodeBefore(Node* before, std::unique_ptr<Node> node);
  Node* appendNode(std::unique_ptr<Node> node) { return insertNodeBefore(nullptr, std::move(node)); }
  Node* prependNode(std::unique_ptr<Node> node) { return insertNodeBefore(head(), std::move(node)); }

  Node* insertBefore(Node* before, UTString text);
  Node* append(UTString text) { return insertBefore(nullptr, std::move(text)); }
  Node* prepend(UTString text) { return insertBefore(head(), std::move(text)); }

  // These add one item, the texts joined.
  Node* append(const char* a, const char* b, const char* c = nullptr);
  Node* prepend(const char* a, const char* b, const char* c = nullptr);

  void appendAll(const StringList* other);

  // Appends the non-empty fields of `text` between any of the `delimiters`.
  void split(const UTString& delimiters, const UTString& text);

  // Appends the items to `out`, with `separator` between them and behind what `out` held before.
  void join(const char* separator, UTString* out) const;

  // Returns the node that followed.
  Node* erase(Node* node);
  void popFront();
  void popBack();
  void clear();

  // These erase every item that equals `text`, or that occurs in `other`.
  void removeMatching(UTString text);
  void subtract(const StringList* other);

  // The first node with that text, or null.
  Node* find(const char* text) const;
  Node* find(const UTString& text) const { return find(text.chars()); }

  // With `unique`, one item is left of each run of equal ones. `compare` is given pointers to two
  // UTString, which also read as text pointers, so gen_strcmp_indirect serves.
  void sort(bool stable, bool unique, GenCompareFunction compare);

  bool operator==(const StringList& other) const;
};
