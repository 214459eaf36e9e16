/* What a debug host needs to use sam3flash.dll.
 *
 * The host loads the library into its own process and exchanges packets with the flash driver service inside
 * it. Each side appends packets to a write buffer of its own and calls the other's notify function, which
 * copies them out. The library starts no thread and takes no lock: make all calls from one thread. It calls
 * the host only from inside one of the host's own calls.
 *
 * The order of calls:
 *
 *   optional    PELMAR_SharedLibraryRegistrationCallbackV2 and GSwitch_SORegistrationCallback
 *   open        initializeService
 *   negotiate   queue the host's CTL_MID_NEGOTIATE, then call negotiate, and read the service's
 *   work        queue a request and call the service's notify function or driveIdle; the reply has been
 *               handed to the host's notify function when that call returns
 *   close       shutdownService
 *
 * examples/debug_host.c does all of it.
 *
 * The host's functions may call the library again, but must not unload it. A request sent from inside them
 * may be held, as the packet flags say, until the calls around it have ended. Its reply then comes before the
 * outermost call returns or, if that was for another connection, with the next call of the notify function.
 */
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
 * skipped, so a header of 32 bytes has no flags and never asks for a reply. Another size, or a negative
 * bodyBytes, closes the connection: from then on the library reads nothing of the host's and sends it
 * nothing, and says so nowhere. docs/writing-a-host.md has the rest of the wire.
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

/* Bodies
 *
 * Control messages and the FlashDriver protocol have ASCII bodies: fields "name:value", each followed by a
 * blank. A request goes from SAM3FLASH_HOST_RN to SAM3FLASH_SERVICE_RN with STP_TYPE_ASCII and
 * STP_FLAG_WANTS_REPLY, and begins with the operation's name. A field that is left out reads as 0 or null.
 *
 *   number     block:0x1f                 decimal is read as well
 *   string     option:"a \"b\"\n"         or the word null
 *   address    base:{ 0x000080000  }
 *   array      buffer:{ count:0x2 data:(0x2 )[ 0x1 0xff  ]  }
 *   error      einfo:{ id:0x5 str:"why"  }   id 0 is success; filled only when einfo_set is not 0
 *
 * A negotiation lists the messages that its sender accepts, sorted by name, with the ids that it wants them
 * sent under. The host lists the host functions that it answers:
 *
 *   name:host vstamp:"1" flags:0x0 tags:(0x0 )[  ] msgs:(0x1 )[ { id:0x0 name:get_ti flags:0x1  }  ]
 *
 * The service lists its 18 operations, and names the fields of each in its reply to CTL_MID_INTERFACE.
 * docs/writing-a-host.md lists the fields of the operations, with those texts, and of the 54 host functions.
 */
enum { SAM3FLASH_HOST_RN = 1, SAM3FLASH_SERVICE_RN = 2 };

/* Connections
 *
 * A write buffer is four variables: `length` bytes wait at `data + offset`, in a block of `capacity` bytes.
 * The reader copies all of them and sets `offset` and `length` to 0. They may end in the middle of a packet.
 * `data` changes when the buffer grows, so read it afresh each time.
 */
#define SAM3FLASH_SERVICE_NAME "sam3Flash_so"

typedef void (*sam3flash_callback)(int32_t argument);

/* Opens a connection, and returns its id, from 1 up. The result is -1 for an unknown service name, or when
 * the name or one of the addresses is NULL; the out-parameters then mean nothing.
 *
 * The host's four variables must stay where they are until shutdownService; the capacity is never read.
 * `hostNotify` is called after each packet that the service queues. `hostDrive` is called when driveIdle
 * leaves output unread, and again and again while the driver of any connection waits for the reply to a host
 * function, which it does for at most ten seconds. Either may be NULL, and both may call back into the
 * library. `hostNotify` receives `hostNotifyArg`, and `hostDrive` `hostDriveArg`, as this call gave them: one
 * function can serve several connections and tell them apart.
 *
 * The six out-parameters receive the service's own variables, and the function that makes it read the
 * host's. `libraryPath` is the path by which the library was loaded, and names it in its messages. */
int initializeService(const char* serviceName, int32_t* hostWriteOffset, int32_t* hostWriteLength,
                      int32_t* hostWriteCapacity, char** hostWriteData, sam3flash_callback hostNotify,
                      int32_t hostNotifyArg, int32_t** serviceWriteOffset, int32_t** serviceWriteLength,
                      int32_t** serviceWriteCapacity, char*** serviceWriteData,
                      sam3flash_callback* serviceNotify, int32_t* serviceNotifyArg,
                      sam3flash_callback hostDrive, int32_t hostDriveArg, const char* libraryPath);

/* Sends the service's negotiation and takes the host's. Returns 1 once that has been handled; 0 for an
 * unknown connection, for one that breaks first or has closed, or when the call is nested and the host's
 * packets are being held.
 *
 * Queue the host's CTL_MID_NEGOTIATE first, or at the latest inside `hostNotify`: until it has come, this
 * call DOES NOT RETURN. */
int negotiate(int connectionId);

/* Does nothing unless the host has queued bytes. Otherwise handles them, as the service's notify function
 * does, and then calls `hostDrive` if the host has left any output unread. */
void driveIdle(int connectionId);

/* Ends the connection. From here on the library neither reads the host's variables nor calls its functions,
 * and the host must not touch the service's variables. Once no connection is left, ids start again at 1. */
void shutdownService(int connectionId);

/* The event log (docs/event-log.md explains the fields and the records)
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
 *   scope enter, exit       time, name, text, N | T << 16, depth, type    an exit has no text, T = 0
 *   bare integer            time, value, type                             20: a message came in, 21: out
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

/* Any field may be NULL. */
typedef struct pelmar_registration_block {
  uint8_t version; /* 3 or more to hand over `writer` */
  /* Creates or returns the calling thread's ring; NULL drops the record. */
  pelmar_thread_buffer_function get_thread_buffer;
  /* Asked once for a faster way to the ring: a thread-local-storage index and, if TlsGetValue will not do,
   * a function that reads it. */
  pelmar_tls_provider tls_provider;
  /* Set to 1 with each function enter or exit record, of which the DLL writes none. */
  uint8_t* tracing_active;
  /* Memory for formatted texts of 128 characters and more, which are cut without it. Most texts, such as
   * the connection's lines and the messages, are not formatted: docs/event-log.md says which are. */
  void (*free)(void* block);
  void* (*alloc)(size_t count, size_t size);
  void* reserved;
  /* Read from version 3 on. When set, it gets the records in place of the ring: `payload` is the text or
   * points to the value, a uint64_t for type 12 and an int32_t for 20 and 21, and `value` is a scope's depth.
   * Types 20 and 21 have a NULL channel, and a record without a text a NULL payload. */
  void (*writer)(const char* channel, const void* payload, uint32_t type, uint32_t value);
} pelmar_registration_block;

/* Returns 4. */
int PELMAR_GetSharedLibraryLoggingVersion(void);

/* Connects the event log. The block is copied; until this call all records are dropped. A later call
 * replaces the block. */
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
