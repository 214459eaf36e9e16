// A service library that fails in the way that the service's name says. It lacks the entry points from
// number EXPORTS on, and notes its calls in the environment variable FAULTY_CALLS.
#include <cstdint>
#include <cstdlib>
#include <string>

#define EXPORT extern "C" __declspec(dllexport)

namespace {

using Callback = void (*)(int32_t);

std::string fault;
std::string calls;
int32_t offset, length, capacity;
char garbage[64];
char* data = garbage;

void note(const std::string& call) {
  calls += call + ";";
  _putenv_s("FAULTY_CALLS", calls.c_str());
}

}  // namespace

EXPORT int initializeService(const char* name, int32_t*, int32_t*, int32_t*, char**, Callback, int32_t,
                             int32_t** ownOffset, int32_t** ownLength, int32_t** ownCapacity, char*** ownData,
                             Callback*, int32_t*, Callback, int32_t, const char* path) {
  fault = name;
  calls.clear();
  note(std::string(path).substr(std::string(path).rfind('\\') + 1));
  if (fault == "refuses") return -1;
  if (fault == "no buffer") return 5;
  *ownOffset = &offset;
  *ownLength = &length;
  *ownCapacity = &capacity;
  *ownData = &data;
  return 5;
}

#if EXPORTS > 1
EXPORT void shutdownService(int id) { note("shutdown " + std::to_string(id)); }
#endif

#if EXPORTS > 2
EXPORT int negotiate(int id) {
  note("negotiate " + std::to_string(id));
  length = fault == "garbage" ? sizeof garbage : 0;
  return fault != "declines";
}
#endif

#if EXPORTS > 3
EXPORT void driveIdle(int) {}
#endif
