// The groups of the tree. Their attributes are in attr_getters.cpp and attr_setters.cpp.
#include "libcxxutil/attributes/attr_node.h"

#include <algorithm>
#include <array>
#include <string>

#include "text/compare.h"
#include "text/copy.h"
#include "text/sort.h"

namespace {

struct SortRecord {
  std::array<const char*, 3> keys;
  size_t position;
};

std::array<const char*, 3> sortKeys(const AttrNode& group, const char* key1, const char* key2) {
  if (!key1) return {group.name()};
  if (!key2) return {group.getStr(key1, nullptr), group.name()};
  return {group.getStr(key1, nullptr), group.getStr(key2, nullptr), group.name()};
}

int compareKeys(const char* a, const char* b, bool ignoreCase) {
  if (!a || !b) return !a - !b;
  return ignoreCase ? gen_strcasecmp(a, b) : gen_strcmp(a, b);
}

int compareRecords(void* ignoreCase, const void* a, const void* b) {
  const auto& left = static_cast<const SortRecord*>(a)->keys;
  const auto& right = static_cast<const SortRecord*>(b)->keys;
  int order = 0;
  for (size_t i = 0; i < left.size() && order == 0; ++i) {
    order = compareKeys(left[i], right[i], *static_cast<bool*>(ignoreCase));
  }
  return order;
}

}  // namespace

char* AttrNode::pathName(bool withFile) const {
  std::string path = name();
  const AttrNode* top = this;
  while (top->_parent) {
    top = top->_parent;
    if (!top->sourceFiles()) path.insert(0, ".").insert(0, top->name());
  }
  const StringList* files = top->sourceFiles();
  if (withFile && files && files->count() == 1) path.insert(0, ":").insert(0, files->head()->text.chars());
  return newText(path);
}

AttrNode* AttrNode::childAt(size_t position) const {
  return position < _children.size() ? _children[position].get() : nullptr;
}

AttrNode* AttrNode::findChild(const char* name) const {
  const auto* entry = _childIndex.find(name);
  return entry ? entry->value : nullptr;
}

AttrNode* AttrNode::findGrandchild(const char* a, const char* b) const {
  const AttrNode* child = findChild(a);
  return child ? child->findChild(b) : nullptr;
}

AttrNode* AttrNode::findGreatGrandchild(const char* a, const char* b, const char* c) const {
  const AttrNode* child = findChild(a);
  return child ? child->findGrandchild(b, c) : nullptr;
}

AttrNode* AttrNode::adopt(std::unique_ptr<AttrNode> child) {
  child->_parent = this;
  child->_position = _children.size();
  if (!child->_name.empty()) _childIndex[child->_name] = child.get();
  return _children.emplace_back(std::move(child)).get();
}

AttrNode* AttrNode::addChild(const char* name) { return adopt(std::make_unique<AttrNode>(name)); }

AttrNode* AttrNode::findOrAddChild(const char* name) {
  AttrNode* child = findChild(name);
  return child ? child : addChild(name);
}

AttrNode* AttrNode::replaceChild(const char* name) {
  auto replacement = std::make_unique<AttrNode>(name);  // first, since `name` may be the old child's
  removeChild(name, /*destroy=*/true);
  return adopt(std::move(replacement));
}

AttrNode* AttrNode::removeChild(AttrNode* child, bool destroy) {
  if (!child || child->_parent != this) return child;
  std::unique_ptr<AttrNode> removed = std::move(_children[child->_position]);
  _children.erase(_children.begin() + static_cast<ptrdiff_t>(child->_position));
  renumberChildren();
  child->_parent = nullptr;

  if (findChild(child->name()) == child) {
    _childIndex.erase(child->_name);
    for (const auto& other : _children) {
      if (other->_name == child->_name) _childIndex[other->_name] = other.get();
    }
  }
  return destroy ? nullptr : removed.release();
}

void AttrNode::renumberChildren() {
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->_position = i;
}

void AttrNode::sortChildren(const char* key1, const char* key2, bool ignoreCase, bool fallback) {
  std::vector<SortRecord> records;
  for (const auto& child : _children) {
    auto keys = sortKeys(*child, key1, key2);
    if (fallback && !keys[0]) keys[0] = keys[1];
    records.push_back({keys, child->_position});
  }
  gen_qsort_ex(&ignoreCase, records.data(), records.size(), sizeof(SortRecord), compareRecords, nullptr);

  auto unsorted = std::exchange(_children, {});
  for (const SortRecord& record : records) _children.push_back(std::move(unsorted[record.position]));
  renumberChildren();
}

void AttrNode::moveChildrenToFront(const char* name) {
  const auto others = std::stable_partition(_children.begin(), _children.end(),
                                            [name](const auto& child) { return child->_name == name; });
  std::reverse(_children.begin(), others);
  renumberChildren();
}

std::unique_ptr<AttrNode> AttrNode::copy(const char* name, bool deep) const {
  auto twin = std::make_unique<AttrNode>(name ? name : this->name());
  for (const AttrEntry& attr : _attrs) twin->addAttr(attrName(&attr), attr.value);
  if (deep) {
    for (const auto& child : _children) twin->adopt(child->copy(nullptr, /*deep=*/true));
  }
  return twin;
}

std::unique_ptr<AttrNode> AttrNode::clone(const AttrNode* source) {
  return source->copy(nullptr, /*deep=*/true);
}

AttrNode* AttrNode::addCopy(const AttrNode* source, bool deep, const char* name) {
  return adopt(source->copy(name, deep));
}
