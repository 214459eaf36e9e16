#include "libcxxutil/attributes/attr_file.h"

#include <cstring>
#include <string>

#include "core/format.h"
#include "core/messages.h"
#include "libcxxutil/attributes/attr_parser.h"
#include "libcxxutil/attributes/pp_reader.h"
#include "startup/install_dirs.h"
#include "system/files/program_location.h"
#include "system/streams/checked_io.h"
#include "system/streams/scoped_handles.h"
#include "text/inspect.h"

AttrFile::AttrFile(const char* label, ParserHooks* hooks, bool ownsHooks)
    : AttrNode(nullptr), _label(label), _hooks(hooks), _ownsHooks(ownsHooks) {
  defineMacro("_QUARV_DIR", gen_getinstalldir(InstallType::Ide));
  defineMacro("__QUARV_DIR__", gen_getinstalldir(InstallType::Ide));
  defineMacro("__QUARV_DEFAULTS_DIR__", gen_getdefaultsdir(InstallType::Ide));
  defineMacro("__QUARV_TARGET_DIR__", gen_gettargetdir());
  defineMacro("__TOOLS_DIR__", gen_getinstalldir(InstallType::Tools));
  defineMacro("__TARGET_DIR__", gen_gettargetdir());
  defineMacro("__TOOLS_DEFAULTS_DIR__", gen_getdefaultsdir(InstallType::Tools));
  defineMacro("__QUARV_HOST__", gen_host_os_name());
  if (gen_in_build_tree()) defineMacro("__QUARV_WIN32_DEV_HOST__", "1");
}

AttrFile::~AttrFile() {
  if (_ownsHooks) ParserHooks::destroy(_hooks, ParserHooks::kReleaseTable | ParserHooks::kOwnerEnds);
}

bool AttrFile::parseInto(const char* path, AttrNode* group) {
  if (!ParserHooks::includeAllowed(_hooks, nullptr, path, 0)) return true;

  simple_pp_reader reader(/*fatalErrors=*/false, /*wordTokens=*/true, &_macros, _hooks);
  const ScopedValue reading(_reader, &reader);
  const bool succeeded = reader.open(path) && Parser(*this, reader, group).parseStatements();
  _filesRead.appendAll(&reader.files());
  if (_exportMacros) _macros.copyFrom(&reader.macro_table());
  if (!succeeded) _hasError = true;
  return succeeded;
}

void reportAttrParseError(const char* location, const char* format, va_list args) {
  const GenPtr<char> message(gen_vstrprintf(orEmpty(format), args));
  gen_error("%s: parse error: %s", location, message.get());
}

bool AttrFile::parseError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  reportAttrParseError(_reader ? _reader->location() : "", format, args);
  va_end(args);
  _hasError = true;
  return false;
}

bool AttrFile::writeTo(FILE* stream) const {
  writeTree(this, stream, nullptr, _stringsOnly, _hooks);
  return std::ferror(stream) == 0;
}

bool AttrFile::write(const char* path) const {
  ScopedStream stream(ParserHooks::openFile(_hooks, path, "wt"));
  if (!stream) return false;
  if (writeTo(stream.get()) && gen_fclose(stream.release()) == 0) return true;
  gen_error("failed when writing %s", path);
  return false;
}

void AttrFile::defineMacroText(const char* nameAndValue) {
  if (const char* equals = nameAndValue ? std::strchr(nameAndValue, '=') : nullptr) {
    defineMacro(std::string(nameAndValue, equals).c_str(), equals + 1);
  } else {
    defineMacro(nameAndValue, nullptr);
  }
}

void AttrFile::defineMacroInt(const char* name, int32_t value) {
  defineMacro(name, std::to_string(value).c_str());
}

void AttrFile::defineMacrosFromGroup(const AttrNode* group) {
  if (!group) return;
  for (const AttrEntry* attr = group->firstAttr(); attr; attr = group->nextAttr(attr)) {
    defineMacro(attrName(attr), attrStr(attr));
  }
}

void AttrFile::copyMacros(const AttrFile* other) { _macros.copyFrom(other ? &other->_macros : nullptr); }

const char* AttrFile::macroValue(const char* name, bool report) const {
  const char* value = _macros.lookup(name);
  if (!value && report) gen_error("macro not defined(%s) ...", orEmpty(name));
  return value;
}
