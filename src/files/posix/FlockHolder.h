#pragma once

// The process that holds an flock on the open file, from the kernel's
// table of locks (/proc/locks); 0 when none is found there.
int FlockHolder(int fd);
