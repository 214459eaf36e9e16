#pragma once

#include <cstdint>

#include "core/scoped.h"
#include "libcxxutil/containers/hook_allocated.h"

// The base of an object that ends with its last reference. Its creator holds the first one.
class RefCounted : public HookAllocated, Pinned {
 public:
  // Neither counts while the object is being destroyed.
  void addRef() {
    if (!_deleting) ++_refCount;
  }

  void release() {
    if (!_deleting && --_refCount == 0) destroy();
  }

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

  int32_t refCount() const { return _refCount; }

 private:
  void destroy();

  int32_t _refCount = 1;
  bool _deleting = false;
};
