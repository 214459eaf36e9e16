#include "libcxxutil/attributes/parser_hooks.h"

#include <type_traits>

#include "system/files/viewpath.h"

// A missing callback gives false, null or nothing.
template <typename Callback, typename... Arguments>
auto ParserHooks::call(const ParserHooks* table, Callback Callbacks::*entry, Arguments... arguments) {
  using Result = std::invoke_result_t<Callback, void*, Arguments...>;
  const Callback callback = table ? table->_callbacks.*entry : nullptr;
  return callback ? callback(table->_callbacks.userData, arguments...) : Result();
}

void ParserHooks::destroy(ParserHooks* table, unsigned flags) {
  call(table, &Callbacks::destroy, flags);
  if (flags & kReleaseTable) delete table;
}

bool ParserHooks::hasVariable(const ParserHooks* table, const char* name) {
  return call(table, &Callbacks::hasVariable, name);
}

const char* ParserHooks::getVariable(const ParserHooks* table, const char* name) {
  return call(table, &Callbacks::getVariable, name);
}

char* ParserHooks::runCommand(const ParserHooks* table, const char* command) {
  return call(table, &Callbacks::runCommand, command);
}

bool ParserHooks::includeAllowed(const ParserHooks* table, const char* includingFile, const char* path,
                                 int depth) {
  if (!table || !table->_callbacks.includeFilter) return true;
  return call(table, &Callbacks::includeFilter, includingFile, path, depth);
}

FILE* ParserHooks::openFile(const ParserHooks* table, const char* path, const char* mode) {
  if (!table || !table->_callbacks.openFile) return V_fopen(path, mode);
  return call(table, &Callbacks::openFile, path, mode);
}

void ParserHooks::notifyWrite(const ParserHooks* table, FILE* stream, const char* prefix, bool flat) {
  call(table, &Callbacks::onWrite, stream, prefix, flat);
}
