// For the Windows-only code, which the sanitizers do not reach: a heap on which an overrun or a use after
// free faults at once. Each block ends at an unreadable page, and freed blocks stay unreadable.
#pragma once

// When SAM3FLASH_GUARD_PAGES is set, the allocation hooks and operator new use that heap from here on.
void useGuardedHeapOnRequest();
