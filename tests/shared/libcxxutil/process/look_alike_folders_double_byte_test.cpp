// Under the ANSI code page 932, which writes U+00A5 as a backslash.
#include "shared/libcxxutil/process/current_folder.h"
#include "shared/libcxxutil/process/look_alike_folders.h"

INSTANTIATE_TEST_SUITE_P(UnderCodePage932, LookAlikeFolders, receiversUnder(932), receiverName);
INSTANTIATE_TEST_SUITE_P(UnderCodePage932, CurrentFolder, testing::Values(932u));
