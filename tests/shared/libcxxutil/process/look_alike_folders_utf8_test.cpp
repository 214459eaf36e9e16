// Under UTF-8 as the ANSI code page, which has every character, so that each name must arrive.
#include "shared/libcxxutil/process/current_folder.h"
#include "shared/libcxxutil/process/look_alike_folders.h"

INSTANTIATE_TEST_SUITE_P(UnderUtf8, LookAlikeFolders, receiversUnder(CP_UTF8), receiverName);
INSTANTIATE_TEST_SUITE_P(UnderUtf8, CurrentFolder, testing::Values(UINT{CP_UTF8}));
