// Ordered maps and sets on a top-down splay tree. The key last looked for stands at the root, so asking
// for it again costs nothing. The nodes are also threaded in key order, so nothing here recurses.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "libcxxutil/containers/hook_allocated.h"
#include "libcxxutil/containers/node_chain.h"

struct NoValue {};

enum class SplayKeys { Unique, Duplicates };

// Keys are ordered by `<`, equal ones by the address of their entries. A look-up takes anything that
// compares with a key. An entry stays where it is until it is erased, and look-ups do not disturb a loop.
template <typename Key, typename Value, SplayKeys kKeys = SplayKeys::Unique>
class ut_splay_map {
 public:
  struct Entry {
    const Key key;
    [[no_unique_address]] Value value;
  };

 private:
  struct Node;
  struct Children {
    Node* left = nullptr;
    Node* right = nullptr;
  };
  struct Node : Entry, Children, HookAllocated {
    Node(Key key, Value value) : Entry{std::move(key), std::move(value)} {}
    Node* next = nullptr;
    Node* prev = nullptr;
  };

  static constexpr bool kIsSet = std::is_same_v<Value, NoValue>;

  template <typename E>
  static std::conditional_t<kIsSet, const Key, E>& read(Node* node) {
    if constexpr (kIsSet) {
      return node->key;
    } else {
      return *node;
    }
  }

 public:
  ut_splay_map() = default;
  ut_splay_map(ut_splay_map&& other) noexcept { adopt(other); }
  ~ut_splay_map() { clear(); }

  ut_splay_map& operator=(ut_splay_map other) noexcept {
    clear();
    adopt(other);
    return *this;
  }

  int count() const { return _thread.count(); }
  bool empty() const { return _thread.empty(); }

  // A map yields its entries, `for (auto& [key, value] : map)`, and a set its keys.
  auto begin() { return NodeIterator<Node, read<Entry>>(_thread.head()); }
  auto end() { return NodeIterator<Node, read<Entry>>(); }
  auto begin() const { return NodeIterator<Node, read<const Entry>>(_thread.head()); }
  auto end() const { return NodeIterator<Node, read<const Entry>>(); }

  // Brings the entry of `key` to the root and returns it; without one, a neighbour goes there and the
  // result is null. `target`, unless null, picks one among equal keys.
  template <typename K>
  Entry* splay(const K& key, const Entry* target) {
    return splayTree(_root, key, target) ? _root : nullptr;
  }

  template <typename K>
  Entry* find(const K& key) {
    return splay(key, nullptr);
  }
  template <typename K>
  const Entry* find(const K& key) const {
    return splayTree(_root, key, nullptr) ? _root : nullptr;
  }
  template <typename K>
  bool contains(const K& key) const {
    return find(key) != nullptr;
  }

  // Where keys are unique, a present key keeps its value and gives false.
  bool insert(Key key, Value value = Value()) {
    if (kKeys == SplayKeys::Unique && find(key)) return false;
    auto* node = new Node(std::move(key), std::move(value));
    if (kKeys == SplayKeys::Duplicates) splay(node->key, node);
    makeRoot(node);
    return true;
  }

  // Adds an entry with a zero value when the key is absent.
  Value& operator[](const Key& key) {
    if (!find(key)) insert(key);
    return _root->value;
  }

  // Erases the entry that was last found or inserted. Its value is destroyed after it has left the map.
  void erase_root() {
    Node* node = _root;
    if (!node) return;
    _thread.unlink(node);
    _root = node->left ? node->left : node->right;
    if (node->left) {
      splayTree(_root, node->key, node);
      _root->right = node->right;
    }
    delete node;
  }

  // False when the key is absent.
  template <typename K>
  bool erase(const K& key) {
    if (!find(key)) return false;
    erase_root();
    return true;
  }

  void clear() {
    NodeChain<Node> doomed;
    doomed.splice(nullptr, _thread);
    _root = nullptr;
    for (Node* node = doomed.head(); node;) delete std::exchange(node, node->next);
  }

 private:
  static constexpr std::less<> kLess{};

  // Negative when the place of (key, target) is left of `node`, positive when right, 0 when it is `node`.
  template <typename K>
  static int direction(const K& key, const Entry* target, const Entry* node) {
    if (kLess(key, node->key)) return -1;
    if (kLess(node->key, key)) return 1;
    if (!target || target == node) return 0;
    return kLess(target, node) ? -1 : 1;
  }

  static Node* rotate(Node* node, Node* Children::*from, Node* Children::*to) {
    Node* child = node->*from;
    node->*from = std::exchange(child->*to, node);
    return child;
  }

  template <typename K>
  static bool splayTree(Node*& root, const K& key, const Entry* target) {
    if (!root) return false;
    Children header;
    Children* smaller = &header;
    Children* greater = &header;
    Node* node = root;
    int way = 0;
    while ((way = direction(key, target, node)) != 0) {
      if (way < 0) {
        if (node->left && kLess(key, node->left->key)) node = rotate(node, &Node::left, &Node::right);
        if (!node->left) break;
        greater = greater->left = node;
        node = node->left;
      } else {
        if (node->right && kLess(node->right->key, key)) node = rotate(node, &Node::right, &Node::left);
        if (!node->right) break;
        smaller = smaller->right = node;
        node = node->right;
      }
    }
    smaller->right = node->left;
    greater->left = node->right;
    node->left = header.right;
    node->right = header.left;
    root = node;
    return way == 0;
  }

  // The tree has been splayed around the new node, so the old root is its neighbour.
  void makeRoot(Node* node) {
    if (!_root) {
      _thread.linkBack(node);
    } else if (direction(node->key, node, _root) > 0) {
      node->left = _root;
      node->right = std::exchange(_root->right, nullptr);
      _thread.linkBefore(_root->next, node);
    } else {
      node->right = _root;
      node->left = std::exchange(_root->left, nullptr);
      _thread.linkBefore(_root, node);
    }
    _root = node;
  }

  void adopt(ut_splay_map& other) {
    _root = std::exchange(other._root, nullptr);
    _thread.splice(nullptr, other._thread);
  }

  mutable Node* _root = nullptr;
  NodeChain<Node> _thread;
};

template <typename Key>
using ut_splay_set = ut_splay_map<Key, NoValue>;
