// What the tests need to work with child_program.cpp.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "libcxxutil/process/pipe_stream.h"
#include "libcxxutil/process/process_handle.h"
#include "support/child_process.h"
#include "support/patience.h"
#include "support/temp_dir.h"
#include "system/streams/scoped_handles.h"

inline std::string childPath() { return builtFile("child_program.exe"); }

inline std::string childLine(const std::string& steps) { return '"' + childPath() + "\" " + steps; }

inline std::string copyChild(const TempDir& dir, const std::string& folder, const std::string& name) {
  const std::string path = dir.makeDir(folder) + "\\" + name;
  std::filesystem::copy_file(childPath(), path);
  return path;
}

inline std::string readToEnd(UTPipeStream& pipe) {
  std::string text;
  char piece[4];
  for (int count = 0; pipe.read(&count, piece, sizeof piece);) text += piece;
  return text;
}

// Waits for the child and closes its handle; -1 when it does not end.
inline int exitCodeOf(ProcessHandle child) {
  const ScopedHandle process(toSystemHandle(child));
  DWORD code = -1;
  if (WaitForSingleObject(process.get(), kPatienceMs) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.get(), &code);
  return static_cast<int>(code);
}
