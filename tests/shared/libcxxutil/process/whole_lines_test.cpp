// Under the ANSI code page 1252, which the test programs start with.
#include "shared/libcxxutil/process/whole_lines.h"

INSTANTIATE_TEST_SUITE_P(UnderCodePage1252, WholeLines, linesUnder(1252), lineCaseName);
