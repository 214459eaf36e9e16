// The viewpath's list of nodes, and where a path lies in it. A `char*` result is a new text.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "core/memory.h"
#include "core/messages.h"

enum ViewpathMode : int {
  kViewpathOff = 0,
  kViewpathSlow = 1,
  kViewpathFast = 2,  // a file that is opened only for writing is not copied up first
};

// Sets the mode, which QEL_VP_OFF and QEL_VP_SLOW can lower. Without nodes viewpathing stays off.
void gen_viewpathing(int mode);

// Reads the nodes from NVPATH, or pairs of a source root and a mapped root from NVSRPATH. Only the first
// call of the process does, so viewpathing cannot be turned on again once it was turned off. A list that
// the code page lacks a character of counts as not set, after an error.
void V_get_vpath();

bool V_is_active();

// NVPATH's value, valid until the next call; null when it is not set, and after an error when the code page
// lacks one of its characters.
const char* V_get_nvpath();
void V_shutdown();

// Reports that it is not implemented and gives no nodes.
int gen_getviewpathnodes(int* count, ...);

constexpr size_t kNodeFormBytes = 1024;

// Stores the full path in `buffer`, or the path as it is while viewpathing is active. Returns the buffer,
// or null when the text does not fit into kNodeFormBytes.
char* V_node_form(const char* path, char* buffer);

// Sets the directory against which relative paths are placed in the nodes.
void V_record_cwd(const char* dir);

// The part below the top node, "." for the node itself; null for a path outside.
char* V_relative_path(const char* path);

// The place in the top node of a path in any node; null for a path outside all of them.
char* V_top_path(const char* path);

// The same file one node further down; null when it does not exist there.
char* V_next_lower_path(const char* path);

// The top node first; empty while viewpathing is off.
std::span<const std::string> viewpathNodes();
bool viewpathIsSlow();
bool viewpathHasPairs();

// Whether QEL_VP_DEBUG asks to be told what viewpathing does.
bool viewpathIsVerbose();

template <typename... Arguments>
void viewpathDebug(const char* format, Arguments... arguments) {
  if (viewpathIsVerbose()) gen_info(format, arguments...);
}

// A copy of the path, with the top node in place of a leading "^" while viewpathing is active.
GenPtr<char> expandTopNode(const char* path);

// A copy of the path, joined to the recorded directory when it is relative.
GenPtr<char> againstRecordedCwd(const char* path);
