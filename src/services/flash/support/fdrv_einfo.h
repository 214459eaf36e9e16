#pragma once

// The outcome of a call that can fail. Such a call always fills the record: with id 0 for success, with the
// host's own id and the start of its text when the host refuses, or with id -1 when the request was not sent
// or got no reply. The record may be left out, but then the host reports nothing, and nothing stops at a
// failure.
typedef struct fdrv_einfo {
  int id;
  char str[256];
} fdrv_einfo;
