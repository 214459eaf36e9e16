#include "flash/entry/entry_points.h"

#include "core/messages.h"
#include "sam3flash/sam3flash.h"
#include "servicerouter_proxy/service_table.h"
#include "startup/init.h"
#include "system/files/viewpath_nodes.h"

namespace {

bool initCalled = false;

SharedObjectServiceTable& table() { return SharedObjectServiceTable::global(); }

}  // namespace

void markInitCalled() { initCalled = true; }

int initializeService(const char* serviceName, int32_t* hostWriteOffset, int32_t* hostWriteLength,
                      int32_t* hostWriteCapacity, char** hostWriteData, sam3flash_callback hostNotify,
                      int32_t hostNotifyArg, int32_t** serviceWriteOffset, int32_t** serviceWriteLength,
                      int32_t** serviceWriteCapacity, char*** serviceWriteData,
                      sam3flash_callback* serviceNotify, int32_t* serviceNotifyArg,
                      sam3flash_callback hostDrive, int32_t hostDriveArg, const char* libraryPath) {
  if (!initCalled) {
    gen_error("_init not called in shared object.\n");
    return kNoConnection;
  }
  gen_thread_log_requested = true;  // the log buffers are the host's to make
  gen_init_name(libraryPath, /*mode=*/0, kViewpathFast);

  const HostSide host{hostWriteOffset, hostWriteLength, hostWriteCapacity,        hostWriteData,
                      hostNotify,      hostNotifyArg,   {hostDrive, hostDriveArg}};
  const ServiceSideOut out{serviceWriteOffset, serviceWriteLength, serviceWriteCapacity,
                           serviceWriteData,   serviceNotify,      serviceNotifyArg};
  return table().addService(serviceName, host, out);
}

int negotiate(int connectionId) { return table().negotiate(connectionId) ? 1 : 0; }

void driveIdle(int connectionId) { table().driveIdle(connectionId); }

void shutdownService(int connectionId) { table().removeService(connectionId); }
