// This process and others.
#pragma once

int gen_getpid();

// A process that cannot be opened counts as ended.
bool gen_process_alive(int pid);

// Chooses the idle priority class when `low` is positive, else the normal one.
bool gen_set_priority(int low);
