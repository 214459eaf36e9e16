// The switch file <module>.gsw: on each line a name and 0 or 1, or a comment that begins with '#'.
#pragma once

#include <list>
#include <string>

struct SwitchFileEntry {
  std::string name;
  bool value = false;
};

// Returns the entries that no switch has taken out of the list yet, in the order of the file. The first
// call reads it, if there is one, and warns of each bad line.
std::list<SwitchFileEntry>& gen_switch_read_gsw();
