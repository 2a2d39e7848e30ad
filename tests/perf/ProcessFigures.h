#pragma once

// What this process holds at a moment, from /proc/self.
struct ProcessFigures {
    int threads = 0;
    int descriptors = 0;
    long residentKiB = 0;

    static ProcessFigures Now();
};
