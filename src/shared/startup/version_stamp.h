// The "what" strings that identify the build to anyone who searches the library's file for "@(#)". A tool
// may overwrite a stamp in the finished file. Results point into the stamps, which are padded with blanks.
#pragma once

#include <cstdint>

enum VersionStampKind : int {
  kStampWhole = 0,      // with the marker; so is any number that a function does not know
  kStampText = 1,       // behind the marker
  kStampVersion = 2,    // the product stamp only: from "major.minor.patch" on
  kStampIfPatched = 3,  // the text (of the product: the version), or null while it equals its template
};

const char* versionStampProduct(int kind);
const char* version_stamp_customer(int kind);
const char* version_stamp_directory(int kind);
const char* version_stamp_vcinfo(int kind);

// The whole product stamp.
const char* gen_version_stamp();

// `stamp + offset` when the text of the 384-byte stamp differs from the 380-byte template, else null.
const char* version_stamp_if_patched(const char* stamp, const char* stampTemplate, int offset);

// One of the build's ten times, in seconds since 1970 or 0; -1 for an index outside 0 to 9.
int64_t version_stamp_word(int index);

// The maker's hooks at the end of start-up and in tear-down. They do nothing.
void gen_init_qel(const char* programPath, int mode);
void gen_destruct_qel();
