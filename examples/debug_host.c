/* A small debug host: loads sam3flash.dll, negotiates, calls each of the 18 operations and prints the
 * answers. With --log it also prints the library's event log. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "sam3flash/sam3flash.h"

static const char* const kRequests[] = {
    "get_detect_rank ",
    "get_flash_type bi:0x1 ",
    "driver_version bi:0x1 size:0x40 einfo_set:0x1 ",
    "driver_valid bi:0x1 arch_info:{ count:0x1 data:(0x1 )[ 0x4 ] } ",
    "detect base:{ 0x80000 } bi:0x1 option:\"\" ",
    "find_chip_in_db ti:0x1 bank:0x0 algorithms_in:0x1 geometry_in:0x1 userdir:null ",
    "get_agent_size bi:0x1 ",
    "asynchronous_erase bi:0x1 ",
    "start_block_erase bi:0x1 block:0x0 einfo_set:0x1 ",
    "block_erase_done bi:0x1 block:0x0 einfo_set:0x1 ",
    "block_erased bi:0x1 block:0x0 einfo_set:0x1 ",
    "blank_map bi:0x1 block:0x0 page_bytes:0x100 map_bytes:0x8 einfo_set:0x1 ",
    ("program_direct bi:0x1 block:0x0 buffer:{ count:0x2 data:(0x2 )[ 0xfe 0xe7 ] } start_addr:{ 0x80000 } "
     "einfo_set:0x1 "),
    ("copy_to_flash bi:0x1 block:0x0 buf_start_addr:{ 0x20000000 } buf_end_addr:{ 0x20000100 } "
     "flash_start_addr:{ 0x80000 } einfo_set:0x1 "),
    "verify bi:0x1 block:0x0 buffer:{ count:0x2 data:(0x2 )[ 0xfe 0xe7 ] } einfo_set:0x1 ",
    "block_crc bi:0x1 block:0x0 einfo_set:0x1 ",
    "read_array bi:0x1 address:{ 0x80000 } size:0x10 einfo_set:0x1 ",
    "reset bi:0x1 block:0x0 einfo_set:0x1 ",
};

/* This host offers the driver none of the host functions. */
static const char kNegotiation[] = "name:host vstamp:\"1\" flags:0x0 tags:(0x0 )[ ] msgs:(0x0 )[ ] ";

/* The host's write buffer. The service empties it in each call, so it holds one packet at most. */
static char outputBytes[1024];
static struct {
  int32_t offset, length, capacity;
  char* data;
} output = {0, 0, sizeof outputBytes, outputBytes};

static struct {
  int32_t *offset, *length, *capacity;
  char** data;
  sam3flash_callback notify;
  int32_t notifyArg;
} service;

static int32_t lastTag = 1;
static char answer[256]; /* the body of the reply to the last request */

static void fail(const char* what) {
  fprintf(stderr, "debug_host: %s\n", what);
  exit(EXIT_FAILURE);
}

static void sendPacket(int32_t type, int32_t id, int32_t flags, const char* body) {
  ++lastTag;
  const STPPacketHeader header = {
      .headerBytes = sizeof header,
      .bodyBytes = (int32_t)(strlen(body) + 3) / 4 * 4 + 4, /* the text, padded, and a zero word */
      .srcRN = SAM3FLASH_HOST_RN,
      .dstRN = SAM3FLASH_SERVICE_RN,
      .tag = lastTag,
      .type = type,
      .id = id,
      .flags = flags,
      .callContext = lastTag, /* each request opens a chain of its own */
      .depth = 1,
  };
  output.length = header.headerBytes + header.bodyBytes;
  if (output.length > output.capacity) fail("the request is too long");
  memset(output.data, 0, output.length);
  memcpy(output.data, &header, sizeof header);
  memcpy(output.data + sizeof header, body, strlen(body));
  service.notify(service.notifyArg);
}

/* The host's notify and drive function. The service only ever queues whole packets. */
static void readPackets(int32_t unused) {
  (void)unused;
  const char* packet = *service.data + *service.offset;
  const char* end = packet + *service.length;
  while (packet < end) {
    STPPacketHeader header;
    memcpy(&header, packet, sizeof header);
    if (header.replyTo == lastTag) snprintf(answer, sizeof answer, "%s", packet + header.headerBytes);
    packet += header.headerBytes + header.bodyBytes;
  }
  *service.offset = *service.length = 0;
}

static void printRecord(const char* channel, const void* payload, uint32_t type, uint32_t depth) {
  if (type == PELMAR_RECORD_MESSAGE) printf("    [%s] %s\n", channel, (const char*)payload);
  if (type == PELMAR_RECORD_SCOPE_ENTER) printf("    [%s %u] %s\n", channel, depth, (const char*)payload);
}

static void* findExport(HMODULE library, const char* name) {
  void* address = (void*)GetProcAddress(library, name);
  if (!address) fail("the library lacks an entry point");
  return address;
}

/* The library's export of this name, with the type that the header gives it. */
#define EXPORT(library, name) ((__typeof__(&name))findExport(library, #name))

static int openConnection(HMODULE library) {
  char path[MAX_PATH];
  GetModuleFileNameA(library, path, sizeof path);
  const int connection = EXPORT(library, initializeService)(
      SAM3FLASH_SERVICE_NAME, &output.offset, &output.length, &output.capacity, &output.data, readPackets, 0,
      &service.offset, &service.length, &service.capacity, &service.data, &service.notify, &service.notifyArg,
      readPackets, 0, path);
  if (connection < 0) fail("the library does not offer the service");

  sendPacket(STP_TYPE_CONTROL, CTL_MID_NEGOTIATE, STP_FLAG_ONE_WAY, kNegotiation);
  if (!EXPORT(library, negotiate)(connection)) fail("the negotiation failed");
  return connection;
}

/* Calls an operation by the name that the request begins with. */
static void call(const char* request) {
  answer[0] = '\0';
  sendPacket(STP_TYPE_ASCII, STP_NO_ID, STP_FLAG_WANTS_REPLY, request);
  if (!answer[0]) fail("a request got no answer");
  printf("%-19.*s %s\n", (int)strcspn(request, " "), request, answer);
}

int main(int argc, char** argv) {
  const int logs = argc == 2 && strcmp(argv[1], "--log") == 0;
  if (argc > 1 && !logs) fail("the only option is --log");

  const HMODULE library = LoadLibraryA("sam3flash.dll");
  if (!library) fail("cannot load sam3flash.dll");
  if (logs) {
    const pelmar_registration_block block = {
        .version = 3, .free = free, .alloc = calloc, .writer = printRecord};
    EXPORT(library, PELMAR_SharedLibraryRegistrationCallbackV2)(&block);
  }

  const int connection = openConnection(library);
  printf("Connection %d to %s is negotiated.\n", connection, SAM3FLASH_SERVICE_NAME);
  for (size_t i = 0; i < sizeof kRequests / sizeof *kRequests; ++i) call(kRequests[i]);

  EXPORT(library, shutdownService)(connection);
  FreeLibrary(library);
  return EXIT_SUCCESS;
}
