// The viewpath's own ways to tidy a path in place. Only '/' separates. Both return their argument, and
// report a path of more than 128 components, which they leave as written.
#pragma once

// Drops repeated and trailing separators, "." and each component that a ".." follows. A path of which
// nothing is left becomes ".".
char* V_compath(char* path);

// The same for a path that begins with '/'; any other ends the process. Once an ordinary component has
// followed a dropped "." or "..", later ones stay.
char* V2_compath(char* path);
