// The owners of a stream, a descriptor and a Windows handle. Closing leaves errno and the system's last
// error as they were, so a failure can still be read after the scope has ended.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

struct CloseStream {
  void operator()(FILE* stream) const;
};

// Closes through gen_fclose. Where the result of closing matters, call that on release().
using ScopedStream = std::unique_ptr<FILE, CloseStream>;

// A descriptor of the C run time; a negative one is none.
class ScopedDescriptor {
 public:
  ScopedDescriptor() = default;
  explicit ScopedDescriptor(int descriptor) : _descriptor(descriptor) {}
  ScopedDescriptor(ScopedDescriptor&& other) noexcept : _descriptor(other.release()) {}
  ScopedDescriptor& operator=(ScopedDescriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~ScopedDescriptor() { reset(); }

  explicit operator bool() const { return _descriptor >= 0; }
  int get() const { return _descriptor; }
  int release() { return std::exchange(_descriptor, -1); }
  void reset(int descriptor = -1);

 private:
  int _descriptor = -1;
};

struct CloseSystemHandle {
  void operator()(void* handle) const;
};

// A handle that CloseHandle ends. Both of the system's failure values, null and -1, are held as null.
class ScopedHandle {
 public:
  ScopedHandle() = default;
  explicit ScopedHandle(void* handle) { reset(handle); }

  explicit operator bool() const { return _handle != nullptr; }
  void* get() const { return _handle.get(); }
  void* release() { return _handle.release(); }
  void reset(void* handle = nullptr) {
    _handle.reset(reinterpret_cast<intptr_t>(handle) == -1 ? nullptr : handle);
  }

 private:
  std::unique_ptr<void, CloseSystemHandle> _handle;
};
