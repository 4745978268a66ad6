// Counts heap allocations made while counting is switched on, by replacing
// malloc, calloc, realloc and the global operator new in the program that
// links this file. Each counted call is put down to the code that asked for
// it: the nearest caller on the stack outside the C and C++ runtime
// libraries is either the executable (the program's own code, linked in
// statically) or another library (the GL driver, the X library).
#pragma once

struct AllocationCounts {
    long fromProgram;    // asked for by the executable's code
    long fromLibraries;  // asked for by the GL driver or another shared library
};

// Learns where each loaded library's code lies; call once before counting
// and again after libraries are loaded (the GL driver loads at window creation).
void prepareAllocationCounting();
void startCountingAllocations();
// Stops counting and returns what was counted since the start.
AllocationCounts stopCountingAllocations();
