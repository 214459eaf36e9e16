#pragma once

#include "core/memory.h"

// A name and its value, for which other plugins can ask this one. A published pair also travels with every
// request for a service connection.
class NameValueResolver {
 public:
  NameValueResolver(const char* name, const char* value, bool published);
  virtual ~NameValueResolver() = default;

  bool isPublished() const { return _published; }
  virtual const char* getName() const { return _name.get(); }

  // Null matches nothing.
  virtual bool matches(const char* name) const;

  // Null unless the name matches.
  virtual const char* lookup(const char* name) const { return matches(name) ? _value.get() : nullptr; }

 private:
  const bool _published;
  const GenPtr<char> _name;
  const GenPtr<char> _value;
};
