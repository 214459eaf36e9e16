#include "libcxxutil/attributes/macro_table.h"

void MacroTable::define(const char* name, int nameLength, const char* value, int valueLength) {
  define(UTString(name, nameLength), UTString(value, valueLength));
}

const char* MacroTable::lookup(const char* name) const {
  const auto* entry = _map.find(name);
  return entry ? entry->value.chars() : nullptr;
}

void MacroTable::copyFrom(const MacroTable* other) {
  if (!other) return;
  for (const auto& [name, value] : other->_map) _map.insert(name, value);
}
