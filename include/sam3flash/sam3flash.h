/* What a debug host needs to use sam3flash.dll. */
#ifndef SAM3FLASH_SAM3FLASH_H
#define SAM3FLASH_SAM3FLASH_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Packets
 *
 * All that the two sides exchange is a stream of packets: a header of little-endian words, bodyBytes bytes
 * of body, and 0 to 3 bytes of padding up to a multiple of 4. The library ends each body with zero bytes up
 * to a multiple of 4 and a zero word, and counts them in bodyBytes.
 *
 * A header may have any size from 32 to 128 bytes in steps of 4: missing words read as 0, further ones are
 * skipped. Another size, or a negative bodyBytes, closes the connection.
 */
typedef struct STPPacketHeader {
  int32_t headerBytes; /* where the body begins */
  int32_t bodyBytes;
  int32_t srcRN;       /* the routing number of the sending endpoint */
  int32_t dstRN;       /* and of the receiving one */
  int32_t tag;         /* counts the sender's packets, from 2; never 0 */
  int32_t replyTo;     /* the request's tag in a reply, otherwise 0 */
  int32_t type;        /* an stp_message_type */
  int32_t id;          /* the receiver's number for the message; -1 in a reply and in a call by name */
  int32_t flags;       /* stp_packet_flag bits */
  int32_t callContext; /* the chain of calls that the packet belongs to: node id << 16 | sequence */
  int32_t depth;       /* in that chain: the sender's own depth in a reply, one more in a request */
} STPPacketHeader;

enum {
  STP_HEADER_BYTES = 44, /* as the library writes it */
  STP_MIN_HEADER_BYTES = 32,
  STP_MAX_HEADER_BYTES = 128,
  STP_NO_ID = -1
};

enum stp_message_type {
  STP_TYPE_REPLY = -1,
  STP_TYPE_INVALID = 0,  /* never sent */
  STP_TYPE_IGNORED = 4,  /* dropped on arrival */
  STP_TYPE_SYNC = 5,     /* a marker without a body */
  STP_TYPE_CHANNEL = 6,  /* refused with a warning */
  STP_TYPE_CONTROL = 12, /* ASCII fields; the id is an stp_control_id */
  STP_TYPE_COMMAND = 13, /* as STP_TYPE_ASCII, with the field "__action"; answered with "__ret" */
  STP_TYPE_ASCII = 14,   /* the message's name, then ASCII fields */
  STP_TYPE_BINARY = 15   /* tagged binary fields */
};

enum stp_packet_flag {
  STP_FLAG_WANTS_REPLY = 0x1,
  STP_FLAG_ONE_WAY = 0x2,         /* the sender does not wait */
  STP_FLAG_HOLD_NESTED = 0x4,     /* a receiver that is waiting takes it only from its own chain of calls */
  STP_FLAG_DELIVER_NESTED = 0x10, /* a receiver takes it even while it is waiting */
  STP_FLAG_URGENT = 0x20,         /* set on some binary messages; no receiver looks at it */
  STP_FLAG_EXCLUSIVE_WAIT = 0x40, /* until the reply comes, the sender holds back other chains' messages */
  STP_FLAG_TAGGED = 0x200         /* binary body: low words first, and a size byte before each array */
};

enum stp_control_id {
  CTL_MID_NEGOTIATE = 1, /* one-way: the sender's name, field names and the messages that it accepts */
  CTL_MID_INTERFACE = 2, /* asks for the schema text of each message that the receiver accepts */
  CTL_MID_SYNC = 3       /* one-way, without a body */
};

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
