// The statements of an attribute file. Private to AttrFile.
#pragma once

#include <string>
#include <vector>

#include "libcxxutil/attributes/attr_file.h"
#include "libcxxutil/attributes/pp_reader.h"

// Every function that returns false has reported why.
class AttrFile::Parser {
 public:
  Parser(AttrFile& file, simple_pp_reader& reader, AttrNode* group);

  bool parseStatements();

 private:
  bool parseStatement(const char* token);
  bool enterGroup();
  bool parseValue(bool append);
  bool parseNumber(const char* token, bool append);
  bool parseList(bool append);
  bool parseIntegerElement(const char* token, bool first, bool append);
  bool parseStringElement(const char* token, bool append);
  bool countEntry();
  const char* nextOnLine();
  bool fail(const char* message);

  struct Group {
    AttrNode* node;
    size_t depth;
  };

  AttrFile& _file;
  simple_pp_reader& _reader;
  Group _current;                  // takes the attributes; a dotted path moves it until the line ends
  std::vector<Group> _openGroups;  // the one that is read into, then one for each open brace
  std::string _name;               // of the statement, whose value may stand on a later line
  size_t _entries = 0;
};
