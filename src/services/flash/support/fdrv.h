// All that a flash driver can call, from C or C++. docs/writing-a-driver.md shows how it fits together.
//
// A host function is a request to the host on the connection of fdrv_server(), and returns when the reply is
// there. `bi` and `ti` are the host's handles of a bank and a target. When the request is not sent or gets no
// reply, or there is no server, numbers are 0, addresses have all bits set, and buffers get nothing. A length
// of 0 or less copies nothing.
#pragma once

#include "flash/support/agent_runner.h"
#include "flash/support/block_crc.h"
#include "flash/support/chip_database.h"
#include "flash/support/cpu_identification.h"
#include "flash/support/fdrv_bank.h"
#include "flash/support/fdrv_crc32.h"
#include "flash/support/fdrv_messages.h"
#include "flash/support/fdrv_target.h"
