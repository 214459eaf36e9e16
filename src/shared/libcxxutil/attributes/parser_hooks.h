// The callbacks through which reading and writing attribute files reach the world outside the text.
#pragma once

#include <cstdio>

#include "libcxxutil/containers/hook_allocated.h"

// The static functions take a null table as well, and stand in for every callback that is missing.
class ParserHooks : public HookAllocated {
 public:
  struct Callbacks {
    void* userData = nullptr;
    void (*destroy)(void* userData, unsigned flags) = nullptr;
    bool (*hasVariable)(void* userData, const char* name) = nullptr;

    // The text stays the host's, and is not kept.
    const char* (*getVariable)(void* userData, const char* name) = nullptr;

    // The command's output, as a new text from the alloc hook.
    char* (*runCommand)(void* userData, const char* command) = nullptr;

    // A file that is refused is passed over in silence. A top-level one has no includer and depth 0.
    bool (*includeFilter)(void* userData, const char* includingFile, const char* path, int depth) = nullptr;

    FILE* (*openFile)(void* userData, const char* path, const char* mode) = nullptr;

    // Called before each group is written, with the arguments of AttrNode::writeTree.
    void (*onWrite)(void* userData, FILE* stream, const char* prefix, bool flat) = nullptr;
  };

  // The flags of destroy. Only the first means anything to the table itself.
  static constexpr unsigned kReleaseTable = 1;
  static constexpr unsigned kOwnerEnds = 2;

  ParserHooks() = default;
  explicit ParserHooks(const Callbacks& callbacks) : _callbacks(callbacks) {}

  void set(const Callbacks& callbacks) { _callbacks = callbacks; }

  static void destroy(ParserHooks* table, unsigned flags);

  // By default there are no variables and no commands, every file is allowed, and V_fopen opens it.
  static bool hasVariable(const ParserHooks* table, const char* name);
  static const char* getVariable(const ParserHooks* table, const char* name);
  static char* runCommand(const ParserHooks* table, const char* command);
  static bool includeAllowed(const ParserHooks* table, const char* includingFile, const char* path,
                             int depth);
  static FILE* openFile(const ParserHooks* table, const char* path, const char* mode);
  static void notifyWrite(const ParserHooks* table, FILE* stream, const char* prefix, bool flat);

 private:
  template <typename Callback, typename... Arguments>
  static auto call(const ParserHooks* table, Callback Callbacks::*entry, Arguments... arguments);

  Callbacks _callbacks;
};
