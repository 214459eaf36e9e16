// An attribute tree that is read from text files and written back. docs/attribute-files.md has the format.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "libcxxutil/attributes/attr_node.h"
#include "libcxxutil/attributes/macro_table.h"
#include "libcxxutil/attributes/parser_hooks.h"
#include "libcxxutil/containers/string_list.h"

class simple_pp_reader;

// The file is the root of its tree, a group without a name.
class AttrFile : public AttrNode {
 public:
  // `label` says what the tree holds; it is not a path. With `ownsHooks` the table must be on the heap, and
  // goes with the file. The macros for the install directories are defined from the start.
  explicit AttrFile(const char* label, ParserHooks* hooks = nullptr, bool ownsHooks = false);
  ~AttrFile() override;

  const char* label() const { return _label.chars(); }
  AttrNode* root() { return this; }
  const AttrNode* root() const { return this; }

  // Keeps every unquoted value as the text of its token, and writes dotted paths in place of braces.
  void setStringsOnly(bool on) { _stringsOnly = on; }

  // Lets a K or an M, in either case, scale a number.
  void setSizeSuffixes(bool on) { _sizeSuffixes = on; }

  // Reads a brace list that does not begin with a string as one of integers.
  void setIntegerLists(bool on) { _intLists = on; }

  // Keeps what a read has defined for later reads, except for the names that are defined already.
  void setExportMacros(bool on) { _exportMacros = on; }

  // Merge a file into the tree, which keeps what came before a failure. Every failure is reported, except
  // that `path` itself cannot be opened. An error in a directive other than an include is no failure.
  bool read(const char* path) { return parseInto(path, this); }
  bool parseInto(const char* path, AttrNode* group);

  // Whether any read so far has failed.
  bool hasError() const { return _hasError; }

  // Every file that was opened, included ones too, in that order.
  const StringList& filesRead() const { return _filesRead; }

  // Reports an error at the place that is being read, counts it as a failure, and returns false.
  bool parseError(const char* format, ...);

  // A file that cannot be opened gives false without a message.
  bool write(const char* path) const;
  bool writeTo(FILE* stream) const;

  // These replace a present value. A null value, like a text without '=', defines an empty macro.
  void defineMacro(const char* name, const char* value) { _macros.define(name, value); }
  void defineMacroText(const char* nameAndValue);
  void defineMacroInt(const char* name, int32_t value);

  // One macro for each attribute, empty unless that is a "str". `group` may be null.
  void defineMacrosFromGroup(const AttrNode* group);

  // Takes the macros that are not defined here.
  void copyMacros(const AttrFile* other);

  // Null, and with `report` an error, when there is no such macro.
  const char* macroValue(const char* name, bool report) const;

 private:
  class Parser;

  const StringList* sourceFiles() const override { return &_filesRead; }

  const UTString _label;
  ParserHooks* const _hooks;
  const bool _ownsHooks;
  MacroTable _macros;
  StringList _filesRead;
  simple_pp_reader* _reader = nullptr;  // of the read in progress
  bool _hasError = false;
  bool _stringsOnly = false;
  bool _sizeSuffixes = false;
  bool _intLists = false;
  bool _exportMacros = false;
};

// A null format gives an empty message.
void reportAttrParseError(const char* location, const char* format, va_list args);
