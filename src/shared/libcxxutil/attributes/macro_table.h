// Macro names and their texts.
#pragma once

#include "libcxxutil/containers/splay_map.h"
#include "libcxxutil/containers/ut_string.h"

class MacroTable {
 public:
  // A present name gets the new value. A null value reads as the empty text.
  void define(const UTString& name, const UTString& value) { _map[name] = value; }
  void define(const char* name, int nameLength, const char* value, int valueLength);

  void undefine(const UTString& name) { _map.erase(name); }
  void undefine(const char* name, int length) { undefine(UTString(name, length)); }

  // Null when the name is not defined. The text is valid until that macro changes.
  const char* lookup(const char* name) const;
  const char* lookup(const char* name, int length) const { return lookupEntry(UTString(name, length)); }
  const char* lookupEntry(const UTString& name) const { return lookup(name.chars()); }

  // Takes the macros that are not defined here. `other` may be null.
  void copyFrom(const MacroTable* other);

 private:
  using MacroMap = ut_splay_map<UTString, UTString>;

  MacroMap _map;
};
