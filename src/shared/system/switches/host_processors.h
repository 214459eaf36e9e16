#pragma once

// The number of processors. While the switch HostProcessorsEnvVariable is on, a positive number in
// QEL_NUM_HOST_PROCESSORS overrides the system's.
int gen_host_processors();
