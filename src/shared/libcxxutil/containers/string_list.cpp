#include "libcxxutil/containers/string_list.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "text/inspect.h"
#include "text/tokens.h"

namespace {

UTString joined(const char* a, const char* b, const char* c) {
  UTString text;
  text.assignConcat3(a, b, c);
  return text;
}

}  // namespace

StringList::StringList(std::initializer_list<UTString> texts) {
  for (const UTString& text : texts) append(text);
}

StringList& StringList::operator=(StringList other) noexcept {
  clear();
  splice(nullptr, other);
  return *this;
}

std::unique_ptr<StringList> StringList::copyOf(const StringList* other) {
  return other ? std::make_unique<StringList>(other) : nullptr;
}

StringList::Node* StringList::insertNodeBefore(Node* before, std::unique_ptr<Node> node) {
  return linkBefore(before, node.release());
}

StringList::Node* StringList::insertBefore(Node* before, UTString text) {
  auto node = std::make_unique<Node>();
  node->text = std::move(text);
  return insertNodeBefore(before, std::move(node));
}

StringList::Node* StringList::append(const char* a, const char* b, const char* c) {
  return append(joined(a, b, c));
}

StringList::Node* StringList::prepend(const char* a, const char* b, const char* c) {
  return prepend(joined(a, b, c));
}

void StringList::appendAll(const StringList* other) {
  if (!other) return;
  StringList copy;
  for (const UTString& text : *other) copy.append(text);
  splice(nullptr, copy);
}

void StringList::split(const UTString& delimiters, const UTString& text) {
  for (std::string_view rest = text.view(); !rest.empty();) {
    const std::string_view field = takeField(rest, delimiters);
    if (!field.empty()) append(UTString(field));
  }
}

void StringList::join(const char* separator, UTString* out) const {
  if (empty() || !out) return;
  const std::string_view between = viewOf(separator);
  const bool continues = !out->empty();
  size_t size = between.size() * (continues ? count() : count() - 1);
  for (const UTString& text : *this) size += text.length();

  UTString result = *out;  // `out` may be an item, or hold the separator
  char* cursor = result.appendSpace(UTString::checkedLength(size));
  for (const Node* node = head(); node; node = node->next) {
    if (continues || node != head()) cursor = std::ranges::copy(between, cursor).out;
    cursor = std::ranges::copy(node->text.view(), cursor).out;
  }
  *out = std::move(result);
}

StringList::Node* StringList::erase(Node* node) {
  const std::unique_ptr<Node> owner(node);
  unlink(node);
  return node->next;
}

void StringList::popFront() {
  if (!empty()) erase(head());
}

void StringList::popBack() {
  if (!empty()) erase(tail());
}

void StringList::clear() {
  while (!empty()) erase(head());
}

void StringList::removeMatching(UTString text) {
  for (Node* node = head(); node;) node = node->text == text ? erase(node) : node->next;
}

void StringList::subtract(const StringList* other) {
  if (!other) return;
  for (Node* node = head(); node;) node = other->find(node->text) ? erase(node) : node->next;
}

StringList::Node* StringList::find(const char* text) const {
  Node* node = head();
  while (node && node->text.notEqualsCString(text)) node = node->next;
  return node;
}

void StringList::sort(bool stable, bool unique, GenCompareFunction compare) {
  static_assert(sizeof(UTString) == sizeof(char*), "the sort exchanges the strings as pointers");
  if (count() < 2) return;
  std::vector<UTString> texts(begin(), end());
  const auto sortArray = stable ? gen_stable_qsort_ex : gen_qsort_ex;
  sortArray(nullptr, texts.data(), texts.size(), sizeof(UTString), compare, nullptr);
  if (unique) texts.erase(std::unique(texts.begin(), texts.end()), texts.end());

  Node* node = head();
  for (UTString& text : texts) std::exchange(node, node->next)->text = std::move(text);
  while (node) node = erase(node);
}

bool StringList::operator==(const StringList& other) const {
  return count() == other.count() && std::equal(begin(), end(), other.begin());
}
