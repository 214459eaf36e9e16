// The links that the lists have in common.
#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

// Doubly links nodes that have the members `next` and `prev`. It neither makes nor frees them.
template <typename Node>
class NodeChain {
 public:
  NodeChain() = default;
  NodeChain(const NodeChain&) = delete;
  NodeChain& operator=(const NodeChain&) = delete;

  Node* head() const { return _head; }
  Node* tail() const { return _tail; }
  int count() const { return _count; }
  bool empty() const { return _count == 0; }

  // These return `node`. A null `before` stands for the end.
  Node* linkBack(Node* node) { return linkBefore(nullptr, node); }
  Node* linkFront(Node* node) { return linkBefore(_head, node); }
  Node* linkBefore(Node* before, Node* node) {
    linkRun(before, node, node, 1);
    return node;
  }

  // The node keeps its own links.
  void unlink(Node* node) {
    linkAfter(node->prev) = node->next;
    linkAhead(node->next) = node->prev;
    --_count;
  }

  // Moves all nodes of `source` in front of `before`, or to the end when that is null.
  void splice(Node* before, NodeChain& source) {
    if (source.empty() || &source == this) return;
    linkRun(empty() ? nullptr : before, source._head, source._tail, source._count);
    source.forgetNodes();
  }

  void reverse() {
    for (Node* node = _head; node; node = node->prev) std::swap(node->next, node->prev);
    std::swap(_head, _tail);
  }

 protected:
  void forgetNodes() {
    _head = _tail = nullptr;
    _count = 0;
  }

 private:
  // The link that leads on from `node`, and the one that leads back from it; null is the list's edge.
  Node*& linkAfter(Node* node) { return node ? node->next : _head; }
  Node*& linkAhead(Node* node) { return node ? node->prev : _tail; }

  void linkRun(Node* before, Node* first, Node* last, int count) {
    first->prev = linkAhead(before);
    last->next = before;
    linkAfter(first->prev) = first;
    linkAhead(before) = last;
    _count += count;
  }

  Node* _head = nullptr;
  Node* _tail = nullptr;
  int _count = 0;
};

// Follows `next` and yields what `read` makes of each node. Only erasing its own node invalidates it.
template <typename Node, auto read>
class NodeIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using difference_type = std::ptrdiff_t;
  using reference = decltype(read(std::declval<Node*>()));
  using value_type = std::remove_cvref_t<reference>;

  NodeIterator() = default;
  explicit NodeIterator(Node* node) : _node(node) {}

  reference operator*() const { return read(_node); }
  NodeIterator& operator++() {
    _node = _node->next;
    return *this;
  }
  NodeIterator operator++(int) { return NodeIterator(std::exchange(_node, _node->next)); }
  bool operator==(const NodeIterator&) const = default;

 private:
  Node* _node = nullptr;
};
