// Doubly linked lists of pointers and other values of that size. A list owns its nodes, never its items.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "libcxxutil/containers/hook_allocated.h"
#include "libcxxutil/containers/node_chain.h"
#include "text/sort.h"

using ListItem = uint64_t;

struct ListNode : HookAllocated {
  ListNode* next = nullptr;
  ListNode* prev = nullptr;
  ListItem item = 0;
};

// The untyped core. Its destructor frees nothing, so it can also link nodes that the caller keeps.
class ListBase : public NodeChain<ListNode> {
 public:
  using ItemComparison = int (*)(ListItem a, ListItem b);

  // Adds a new node in front of `before`, or at the end when that is null.
  ListNode* insert(ListNode* before, ListItem item);

  // copyFrom appends. A null source counts as empty.
  void copyFrom(const ListBase* source);
  void assignFrom(const ListBase* source);

  void clear() { eraseRange(head(), nullptr); }

  // These return the node behind what was erased. `last` itself stays.
  ListNode* erase(ListNode* node);
  ListNode* eraseRange(ListNode* first, ListNode* last);

  // Erases every node that holds `item`.
  void removeValue(ListItem item);

  // Leaves one node of each run of equal items.
  void unique();

  ListNode* findNode(ListItem item) const;
  ListNode* findIf(void* argument, bool (*predicate)(ListNode* node, void* argument)) const;

  // `compare` is given pointers to two ListNode*.
  void sort(bool stable, void* context, GenCompareFunction compare);

  // Comparisons for sort: by the items' unsigned values, and by the ItemComparison given as the context.
  static int compareItems(void* context, const void* a, const void* b);
  static int compareItemsWith(void* context, const void* a, const void* b);
};

// The typed face, which also frees its nodes when it goes. Items are equal when their bytes are.
template <typename T>
class List : public ListBase {
  static_assert(sizeof(T) <= sizeof(ListItem) && std::has_unique_object_representations_v<T>);

 public:
  static T item(const ListNode* node) {
    T value;
    std::memcpy(static_cast<void*>(&value), &node->item, sizeof(T));
    return value;
  }
  using Iterator = NodeIterator<ListNode, item>;

  List() = default;
  explicit List(const List* source) { copyFrom(source); }
  List(const List& source) : List(&source) {}
  List(List&& source) noexcept { splice(nullptr, source); }
  ~List() { clear(); }

  List& operator=(List source) noexcept {
    clear();
    splice(nullptr, source);
    return *this;
  }

  Iterator begin() const { return Iterator(head()); }
  Iterator end() const { return Iterator(); }

  // These three need a list that is not empty.
  T front() const { return item(head()); }
  T back() const { return item(tail()); }
  T takeFront() { return take(head()); }

  // Erases the node and returns its item.
  T take(ListNode* node) {
    const T value = item(node);
    erase(node);
    return value;
  }

  ListNode* insert(ListNode* before, T value) { return ListBase::insert(before, pack(value)); }
  ListNode* append(T value) { return insert(nullptr, value); }
  ListNode* prepend(T value) { return insert(head(), value); }

  void popFront() {
    if (!empty()) erase(head());
  }
  void removeValue(T value) { ListBase::removeValue(pack(value)); }

  // Erases only the first node that holds `value`; false when there is none.
  bool removeFirst(T value) {
    ListNode* node = findNode(value);
    if (node) erase(node);
    return node != nullptr;
  }

  // For a `visit` that may change the list: it gets each of the present items that is still there in its
  // turn.
  template <typename Visit>
  void forEachRemaining(Visit visit) const {
    for (const T value : List(*this)) {
      if (contains(value)) visit(value);
    }
  }

  ListNode* findNode(T value) const { return ListBase::findNode(pack(value)); }
  bool contains(T value) const { return findNode(value) != nullptr; }

  // The first node whose item satisfies `predicate`, or null.
  template <typename Predicate>
  ListNode* findIf(Predicate predicate) const {
    ListNode* node = head();
    while (node && !predicate(item(node))) node = node->next;
    return node;
  }
  using ListBase::findIf;

 private:
  static ListItem pack(T value) {
    ListItem packed = 0;
    std::memcpy(&packed, &value, sizeof(T));
    return packed;
  }
};
