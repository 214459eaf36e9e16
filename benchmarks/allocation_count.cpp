#include "allocation_count.h"

#include <windows.h>

#include <cstdlib>
#include <string_view>

#include "core/scoped.h"
#include "support/loaded_image.h"

namespace {

int allocations = 0;

template <auto kAllocate, typename... Arguments>
void* counted(Arguments... arguments) {
  ++allocations;
  return kAllocate(arguments...);
}

// The place from which the library takes the address of a function that it imports, made writable.
void*& importOf(HMODULE module, std::string_view name) {
  for (auto* library = imageDirectory<IMAGE_IMPORT_DESCRIPTOR>(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
       library->Name; ++library) {
    void** address = inImage<void*>(module, library->FirstThunk);
    for (auto* entry = inImage<ULONGLONG>(module, library->OriginalFirstThunk); *entry; ++entry, ++address) {
      if (IMAGE_SNAP_BY_ORDINAL(*entry)) continue;
      if (inImage<char>(module, *entry + offsetof(IMAGE_IMPORT_BY_NAME, Name)) != name) continue;
      DWORD protection = 0;
      VirtualProtect(address, sizeof *address, PAGE_READWRITE, &protection);
      return *address;
    }
  }
  std::abort();
}

}  // namespace

int countAllocations(void* module, const std::function<void()>& work) {
  const auto redirect = [module](const char* name, auto* function) {
    return ScopedValue<void*>(importOf(static_cast<HMODULE>(module), name),
                              reinterpret_cast<void*>(function));
  };
  const auto mallocs = redirect("malloc", &counted<std::malloc, size_t>);
  const auto callocs = redirect("calloc", &counted<std::calloc, size_t, size_t>);
  const auto reallocs = redirect("realloc", &counted<std::realloc, void*, size_t>);
  allocations = 0;
  work();
  return allocations;
}
