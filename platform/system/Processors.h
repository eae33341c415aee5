// The processors a program may run on.
#pragma once

// How many processors this process may run on, at least 1: those of its affinity mask, which
// a container or taskset may keep below the machine's count.
unsigned UsableProcessors();
