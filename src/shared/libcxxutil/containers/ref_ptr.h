#pragma once

#include <cstddef>
#include <utility>

// Holds one reference to an object that has addRef() and release(), or is null.
template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}

  // Adds a reference.
  explicit RefPtr(T* object) : _object(object) {
    if (_object) _object->addRef();
  }

  // Takes over a reference that the caller holds, such as the first one of a new object.
  static RefPtr adopt(T* object) {
    RefPtr owner;
    owner._object = object;
    return owner;
  }

  RefPtr(const RefPtr& other) : RefPtr(other._object) {}
  RefPtr(RefPtr&& other) noexcept : _object(other.detach()) {}
  ~RefPtr() { reset(); }

  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(_object, other._object);
    return *this;
  }

  // The pointer is null by the time the object hears of it.
  void reset() {
    if (T* object = detach()) object->release();
  }

  // Hands the reference to the caller.
  [[nodiscard]] T* detach() { return std::exchange(_object, nullptr); }

  T* get() const { return _object; }
  T* operator->() const { return _object; }
  T& operator*() const { return *_object; }
  explicit operator bool() const { return _object != nullptr; }
  bool operator==(const RefPtr&) const = default;

 private:
  T* _object = nullptr;
};
