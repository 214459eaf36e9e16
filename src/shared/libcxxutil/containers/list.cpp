#include "libcxxutil/containers/list.h"

#include <span>

#include "core/memory.h"

namespace {

ListItem itemAt(const void* element) { return (*static_cast<ListNode* const*>(element))->item; }

}  // namespace

ListNode* ListBase::insert(ListNode* before, ListItem item) {
  auto* node = new ListNode;
  node->item = item;
  return linkBefore(before, node);
}

void ListBase::copyFrom(const ListBase* source) {
  if (!source) return;
  ListBase copy;
  for (const ListNode* node = source->head(); node; node = node->next) copy.insert(nullptr, node->item);
  splice(nullptr, copy);
}

void ListBase::assignFrom(const ListBase* source) {
  if (source == this) return;
  clear();
  copyFrom(source);
}

ListNode* ListBase::erase(ListNode* node) {
  ListNode* next = node->next;
  unlink(node);
  delete node;
  return next;
}

ListNode* ListBase::eraseRange(ListNode* first, ListNode* last) {
  while (first != last) first = erase(first);
  return last;
}

void ListBase::removeValue(ListItem item) {
  for (ListNode* node = head(); node;) node = node->item == item ? erase(node) : node->next;
}

void ListBase::unique() {
  for (ListNode* node = head(); node; node = node->next) {
    while (node->next && node->next->item == node->item) erase(node->next);
  }
}

ListNode* ListBase::findNode(ListItem item) const {
  ListNode* node = head();
  while (node && node->item != item) node = node->next;
  return node;
}

ListNode* ListBase::findIf(void* argument, bool (*predicate)(ListNode* node, void* argument)) const {
  ListNode* node = head();
  while (node && !predicate(node, argument)) node = node->next;
  return node;
}

void ListBase::sort(bool stable, void* context, GenCompareFunction compare) {
  if (count() < 2) return;
  const GenPtr<ListNode*> array(gen_alloc_array<ListNode*>(count()));
  const std::span<ListNode*> nodes(array.get(), count());
  auto slot = nodes.begin();
  for (ListNode* node = head(); node; node = node->next) *slot++ = node;

  const auto sortArray = stable ? gen_stable_qsort_ex : gen_qsort_ex;
  sortArray(context, nodes.data(), nodes.size(), sizeof(ListNode*), compare, nullptr);

  forgetNodes();
  for (ListNode* node : nodes) linkBack(node);
}

int ListBase::compareItems(void* /*context*/, const void* a, const void* b) {
  return (itemAt(a) > itemAt(b)) - (itemAt(a) < itemAt(b));
}

int ListBase::compareItemsWith(void* context, const void* a, const void* b) {
  return reinterpret_cast<ItemComparison>(context)(itemAt(a), itemAt(b));
}
