// Start-up and shutdown of the base library.
#pragma once

// Set it before the first start-up to keep that from asking the host for a log buffer.
extern bool gen_thread_log_requested;

// Every start-up sets the program's path and name from argv[0] (from the executable when that is not
// absolute), starts the socket layer, makes binary the default file mode and hands `vpmode` to
// gen_viewpathing. The first one also takes the switch arguments out of the vector.
void gen_init_common(int* argc, char** argv, int mode, int vpmode);

// The start-up of a program, whose arguments go to the event log.
void gen_init(int* argc, char** argv, int mode, int vpmode);

// The start-up of a library, which has only its path.
void gen_init_name(const char* path, int mode, int vpmode);

// Only the first call acts. The program's name and path stay valid.
void gen_destruct();

// Gives a process of normal priority the normal memory priority, whatever it has inherited.
void gen_fix_memory_priority();
