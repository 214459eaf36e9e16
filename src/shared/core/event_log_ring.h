// The host's side of the event log: its registered callbacks, and the records in its rings.
#pragma once

#include <cstdint>

#include "sam3flash/sam3flash.h"

// What the host has registered so far.
const pelmar_registration_block& pelmar_registration();

// False while every record would be dropped, so that a caller can spare itself making one.
bool pelmar_is_connected();

// The older registration, which sets only these two callbacks.
void pelmar_register_v1(pelmar_thread_buffer_function getThreadBuffer, pelmar_tls_provider tlsProvider);

// The calling thread's ring, or null.
pelmar_thread_log* pelmar_get_thread_log();

// Hands a record to the host's writer, or else to pelmar_write_record. `payload` is the text or points to
// the value; `value` is a scope's depth.
void pelmar_log_record(const char* channel, const void* payload, uint32_t type, uint32_t value);
void pelmar_write_record(const char* channel, const void* payload, uint32_t type, uint32_t value);

// Marks the thread's ring busy and stores the time at its write pointer; null when the record is dropped.
pelmar_thread_log* pelmar_begin_record();

// Record the address that they return to, and set the host's tracing flag.
void pelmar_function_enter();
void pelmar_function_exit();

// An exit record with `id` in place of the address.
void pelmar_function_exit_id(uint32_t id);

struct pelmar_host_string {
  char* text;
  void* reserved;
};

// A copy of `text` in the host's memory; null for null and when the host gives none.
pelmar_host_string* pelmar_strdup_host(const char* text);
void pelmar_free_host_string(pelmar_host_string* holder);
