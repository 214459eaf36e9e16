// The product's version, as its stamp gives it, and the sequence number of the installed tools.
#pragma once

// Returns the major version and stores the other numbers through the pointers that are given.
int gen_get_version(int* minor, int* patch);
int gen_major_version();

// The version as the stamp has it or, `withPrefix`, in the form "V1.2.3". Valid until the next call.
const char* gen_version_string(bool withPrefix);

// The number in the tools' defaults directory, or else that of the release "v50".
int gen_comp_sequence();

// The number of a named release. An unknown one counts as newer than all.
int gen_sequence_for_name(const char* name);
