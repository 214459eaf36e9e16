// Under UTF-8 as the ANSI code page.
#include "shared/libcxxutil/process/whole_lines.h"

INSTANTIATE_TEST_SUITE_P(UnderUtf8, WholeLines, linesUnder(CP_UTF8), lineCaseName);
