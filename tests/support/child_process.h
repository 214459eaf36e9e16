#pragma once

#include <string>
#include <vector>

#include "core/scoped.h"
#include "system/streams/scoped_handles.h"

// A running Windows program whose two output streams the test reads as one. It is killed when the object
// goes.
class ChildProcess : Pinned {
 public:
  // The program's path and its arguments, none of which holds a quote or ends in a backslash.
  explicit ChildProcess(const std::vector<std::string>& command);
  ~ChildProcess() { kill(); }

  int pid() const { return _pid; }

  // Waits for the next line, and gives it without its end. Empty when the output has ended.
  std::string readLine();

  // Ends the child's input, waits for it to exit, and gives the lines not yet read, up to an empty one.
  std::vector<std::string> finish();

  // Returns when the child has ended.
  void kill();

 private:
  ScopedHandle _process;
  ScopedHandle _input;
  ScopedHandle _output;
  int _pid = 0;
};

// The path of a program or a library that was built beside the running test.
std::string builtFile(const std::string& name);
