// Changing a group's attributes. A new value is complete before the old one goes, so a setter may be given
// the attribute's own.
#include "libcxxutil/attributes/attr_node.h"

namespace {

template <typename T>
AttrList<T> listOf(T element) {
  AttrList<T> list;
  list.append(std::move(element));
  return list;
}

}  // namespace

AttrValue* AttrNode::findValue(const char* name) {
  const auto* entry = _attrIndex.find(name);
  return entry ? &_attrs[entry->value].value : nullptr;
}

void AttrNode::addAttr(const char* name, AttrValue value) {
  _attrs.push_back({name, std::move(value)});
  if (!_attrs.back().name.empty()) _attrIndex.insert(_attrs.back().name, _attrs.size() - 1);
}

bool AttrNode::setAttr(const char* name, AttrValue value) {
  AttrValue* present = findValue(name);
  if (present) {
    *present = std::move(value);
  } else {
    addAttr(name, std::move(value));
  }
  return present != nullptr;
}

template <typename T>
bool AttrNode::appendElement(const char* name, T element) {
  auto* list = std::get_if<AttrList<T>>(findValue(name));
  if (!list) return setAttr(name, listOf(std::move(element)));
  list->append(std::move(element));
  return true;
}

void AttrNode::addStrList(const char* name, const char* text) { addAttr(name, listOf(UTString(text))); }

void AttrNode::addInt32List(const char* name, int32_t value) { addAttr(name, listOf(value)); }

bool AttrNode::setStrList(const char* name, const char* text) {
  return setAttr(name, listOf(UTString(text)));
}

bool AttrNode::setInt32List(const char* name, int32_t value) { return setAttr(name, listOf(value)); }

bool AttrNode::setStrListFrom(const char* name, const AttrStrNode* list) {
  return (list || hasAttr(name)) && setAttr(name, AttrList<UTString>(list));
}

bool AttrNode::setInt32ListFrom(const char* name, const AttrIntNode* list) {
  return (list || hasAttr(name)) && setAttr(name, AttrList<int32_t>(list));
}

bool AttrNode::appendStr(const char* name, const char* text) {
  auto* present = std::get_if<UTString>(findValue(name));
  if (!present || present->isNull()) return setStr(name, text);
  present->append(text);
  return true;
}

bool AttrNode::appendStrList(const char* name, const char* text) {
  return appendElement(name, UTString(text));
}

bool AttrNode::appendInt32List(const char* name, int32_t value) { return appendElement(name, value); }

bool AttrNode::removeAttr(const char* name) {
  const AttrEntry* doomed = findAttr(name);
  if (!doomed) return false;
  const size_t position = doomed - _attrs.data();
  const UTString key = doomed->name;
  _attrIndex.erase(key);
  for (auto& entry : _attrIndex) entry.value -= entry.value > position;
  _attrs.erase(_attrs.begin() + static_cast<ptrdiff_t>(position));

  for (size_t i = position; i < _attrs.size(); ++i) {
    if (_attrs[i].name == key) _attrIndex.insert(key, i);
  }
  return true;
}

void AttrNode::mergeAttrs(const AttrNode* source, bool overwrite) {
  if (source == this) return;
  for (const AttrEntry& attr : source->_attrs) {
    const char* name = attrName(&attr);
    if (!overwrite && hasAttr(name)) continue;
    // Through the list setters, an empty list adds no attribute.
    if (const auto* texts = std::get_if<AttrList<UTString>>(&attr.value)) {
      setStrListFrom(name, texts->first());
    } else if (const auto* numbers = std::get_if<AttrList<int32_t>>(&attr.value)) {
      setInt32ListFrom(name, numbers->first());
    } else {
      setAttr(name, attr.value);
    }
  }
}
