// Under the ANSI code page 932, whose two-byte characters may end in the byte of a backslash.
#include "shared/libcxxutil/process/whole_lines.h"

INSTANTIATE_TEST_SUITE_P(UnderCodePage932, WholeLines, linesUnder(932), lineCaseName);
