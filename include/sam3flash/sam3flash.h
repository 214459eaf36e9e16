/* What a debug host needs to use sam3flash.dll. */
#ifndef SAM3FLASH_SAM3FLASH_H
#define SAM3FLASH_SAM3FLASH_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The event log
 *
 * The library writes records into ring buffers that the host owns, one for each thread. A record is a run
 * of 32-bit words that begins with the low half of the time-stamp counter and ends with its type, so a
 * reader walks backwards from the write pointer. Texts are packed four bytes to a word and end at their
 * first NUL; N and T are the sizes in bytes of the words that hold the channel's name and the text.
 *
 *   function enter, exit    time, address low, address high, type
 *   time-stamp change       previous high half of the counter, type
 *   message                 time, name, text, N | T << 16, type
 *   32-bit value            time, name, value, N, type
 *   64-bit value            time, name, value low, value high, N, type
 *   scope enter, exit       time, name, text, N | T << 16, depth, type
 *   bare integer            time, value, type
 */
enum pelmar_record_type {
  PELMAR_RECORD_FUNCTION_ENTER = 1,
  PELMAR_RECORD_FUNCTION_EXIT = 2,
  PELMAR_RECORD_TIMESTAMP_CHANGE = 3,
  PELMAR_RECORD_MESSAGE = 4,
  PELMAR_RECORD_MESSAGE_5 = 5,
  PELMAR_RECORD_INT32_6 = 6,
  PELMAR_RECORD_INT32_7 = 7,
  PELMAR_RECORD_INT32_8 = 8,
  PELMAR_RECORD_INT32_9 = 9,
  PELMAR_RECORD_FLOAT_10 = 10,
  PELMAR_RECORD_FLOAT_11 = 11,
  PELMAR_RECORD_UINT64 = 12,
  PELMAR_RECORD_INT64_13 = 13,
  PELMAR_RECORD_INT64_14 = 14,
  PELMAR_RECORD_INT64_15 = 15,
  PELMAR_RECORD_DOUBLE_16 = 16,
  PELMAR_RECORD_DOUBLE_17 = 17,
  PELMAR_RECORD_SCOPE_ENTER = 18,
  PELMAR_RECORD_SCOPE_EXIT = 19,
  PELMAR_RECORD_RAW_INT_20 = 20,
  PELMAR_RECORD_RAW_INT_21 = 21
};

enum {
  PELMAR_MAX_NAME_BYTES = 256,   /* with the NUL; a longer name is cut */
  PELMAR_MAX_TEXT_BYTES = 16384, /* likewise */
  /* The room that a ring needs behind its limit: the largest record and a time-stamp change. */
  PELMAR_RESERVE_WORDS = 2 + 1 + PELMAR_MAX_NAME_BYTES / 4 + PELMAR_MAX_TEXT_BYTES / 4 + 3
};

typedef struct pelmar_thread_log {
  uint32_t* write; /* where the next record begins */
  uint8_t busy;    /* nonzero while a record is being written */
  uint32_t* start;
  uint32_t* limit; /* no record begins behind this word */
  uint32_t last_timestamp_high;
  uint32_t* end_mark; /* where the data ended when the writer last went back to the start */
} pelmar_thread_log;

typedef pelmar_thread_log* (*pelmar_thread_buffer_function)(void);
typedef pelmar_thread_log* (*pelmar_tls_accessor)(uint32_t index);
typedef void (*pelmar_tls_provider)(uint32_t** index, pelmar_tls_accessor* accessor);

typedef struct pelmar_registration_block {
  uint8_t version;
  /* Creates or returns the calling thread's ring; NULL drops the record. */
  pelmar_thread_buffer_function get_thread_buffer;
  /* Asked once for a faster way to the ring: a thread-local-storage index and, if TlsGetValue will not do,
   * a function that reads it. */
  pelmar_tls_provider tls_provider;
  uint8_t* tracing_active;
  /* Memory for formatted texts of 128 characters and more, which are cut without it. */
  void (*free)(void* block);
  void* (*alloc)(size_t count, size_t size);
  void* reserved;
  /* Read from version 3 on. When set, it gets the records in place of the ring: `payload` is the text or
   * points to the value, and `value` is a scope's depth. */
  void (*writer)(const char* channel, const void* payload, uint32_t type, uint32_t value);
} pelmar_registration_block;

/* Returns 4. */
int PELMAR_GetSharedLibraryLoggingVersion(void);

/* Connects the event log. The block is copied; until this call all records are dropped. */
void PELMAR_SharedLibraryRegistrationCallbackV2(const pelmar_registration_block* block);

/* Run-time switches
 *
 * Passes the host's switch arguments to the library: "-QELArgX<name>" turns a switch on and
 * "-QELArgZ<name>" off; "-QELX<name>" and "-QELZ<name>" also warn of an unknown name. They override the
 * variables QEL_GSW_<name> and the library's .gsw file, and are stored in those variables for child
 * processes. `program` stands in for argv[0]; other arguments, and all behind "--", are ignored. The
 * vector is neither changed nor kept. Only the first call acts, and only before initializeService. */
void GSwitch_SORegistrationCallback(const char* program, int argc, char** argv);

#ifdef __cplusplus
}
#endif

#endif
