#include "libcxxutil/attributes/attr_entry.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/memory.h"
#include "text/copy.h"

namespace {

template <typename T>
const T* valueAs(const AttrEntry* attr) {
  return attr ? std::get_if<T>(&attr->value) : nullptr;
}

template <typename T>
const AttrListNode<T>* firstElement(const AttrEntry* attr) {
  const auto* list = valueAs<AttrList<T>>(attr);
  return list ? list->first() : nullptr;
}

}  // namespace

const char* attrKindName(AttrKind kind) {
  static constexpr const char* kKeywords[] = {"str", "int32", "str_list", "int32_list", "int64"};
  const auto index = static_cast<size_t>(kind);
  return index < std::size(kKeywords) ? kKeywords[index] : "";
}

const char* attrStr(const AttrEntry* attr) {
  const auto* text = valueAs<UTString>(attr);
  return text ? text->charsOrNull() : nullptr;
}

int32_t attrInt32(const AttrEntry* attr) {
  const auto* value = valueAs<int32_t>(attr);
  return value ? *value : -1;
}

int64_t attrInt64(const AttrEntry* attr) {
  const auto* value = valueAs<int64_t>(attr);
  return value ? *value : attrInt32(attr);
}

const AttrStrNode* attrStrList(const AttrEntry* attr) { return firstElement<UTString>(attr); }

const AttrIntNode* attrInt32List(const AttrEntry* attr) { return firstElement<int32_t>(attr); }

const char** attrStrArray(const AttrEntry* attr, bool copy, int* count) {
  std::vector<const char*> texts;
  if (valueAs<UTString>(attr)) texts.push_back(attrStr(attr));
  for (const AttrStrNode* node = attrStrList(attr); node; node = node->next) {
    texts.push_back(node->value.chars());
  }
  if (count) *count = static_cast<int>(texts.size());
  if (texts.empty()) return nullptr;

  auto* array = gen_alloc_array<const char*>(texts.size() + 1);
  std::ranges::transform(texts, array, [copy](const char* text) { return copy ? gen_strdup(text) : text; });
  return array;
}
