// Under the ANSI code page 1252, which the test programs start with. It writes many characters as
// look-alikes of a quote, a backslash or an operator.
#include "shared/libcxxutil/process/look_alike_folders.h"
#include "shared/libcxxutil/process/current_folder.h"

INSTANTIATE_TEST_SUITE_P(UnderCodePage1252, LookAlikeFolders, receiversUnder(1252), receiverName);
INSTANTIATE_TEST_SUITE_P(UnderCodePage1252, CurrentFolder, testing::Values(1252u));
