#pragma once

// Where the system limits the size of a file a program writes (ulimit -f),
// a write past it ends the program at once (SIGXFSZ), halfway through a
// line. Called at a program's start, before any file is written: such a
// write then fails with EFBIG, so that the writer takes back what went in
// of the line and says why. Nothing to do on Windows, which has no such
// limit.
void FailWritesPastTheSizeLimit();
