// The pieces of "scheme://host/path". Each is null for a text without "://".
#pragma once

// Whether "://" stands before any other ':' or '/'.
bool gen_is_url(const char* text);

// Pointers into `text`. The path begins with its '/', or is empty.
const char* gen_url_host(const char* text, int* length);
const char* gen_url_path(const char* text);

// New texts.
char* gen_url_scheme_dup(const char* text);
char* gen_url_host_dup(const char* text);
