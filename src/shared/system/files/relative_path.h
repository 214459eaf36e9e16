#pragma once

// relativePath(), which with `retryWithFullPaths` gets a second try on the full forms of both paths.
char* gen_path_relative(const char* base, const char* target, bool retryWithFullPaths, int atMostUp);
