// Replacements of the allocation entry points that count calls while armed
// and hand every request to glibc's own allocator; a stack walk tells who
// asked.
#include "bench/allocation_counter.h"

#include <execinfo.h>
#include <link.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

extern "C" {
// Calling glibc by these names skips the replacements below; going through plain malloc there
// would recurse into them.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// The stack walk passes over kRuntime frames; kExecutable counts for the program, and whatever
// else it ends on counts for the libraries.
enum class Owner { kExecutable, kRuntime, kOther };

struct CodeRange {
    uintptr_t begin;
    uintptr_t end;
    Owner owner;
};

// Segments beyond this many are not recorded, so addresses in them come out as kOther.
constexpr int kMaxRanges = 256;
constexpr int kStackDepth = 48;
// Libraries that allocate on behalf of their caller, so the caller is asked.
const char* const kRuntimeLibraries[] = {"libc.so", "libstdc++.so", "libgcc_s.so", "libm.so"};

CodeRange g_ranges[kMaxRanges];
int g_rangeCount = 0;

std::atomic<bool> g_counting{false};
// The GL driver allocates from its own threads too, hence atomic counters.
std::atomic<long> g_fromProgram{0};
std::atomic<long> g_fromLibraries{0};
// The stack walk may itself allocate and re-enter countCall; this flag stops that on its own
// thread while other threads go on counting.
thread_local bool t_inCounter = false;

Owner ownerOfName(const char* name) {
    if (name == nullptr || name[0] == '\0') return Owner::kExecutable;
    for (const char* runtime : kRuntimeLibraries) {
        // A substring match, so a full path with a version suffix such as /lib/libc.so.6 still
        // matches libc.so.
        if (std::strstr(name, runtime) != nullptr) return Owner::kRuntime;
    }
    return Owner::kOther;
}

int addRanges(dl_phdr_info* info, size_t, void*) {
    const Owner owner = ownerOfName(info->dlpi_name);
    for (int i = 0; i < info->dlpi_phnum && g_rangeCount < kMaxRanges; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        // Return addresses lie in code, so only loaded executable segments matter.
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
        // Segment addresses are relative to the load base: base 0x7000, p_vaddr 0x1000 and p_memsz
        // 0x500 give 0x8000 up to, but not including, 0x8500.
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        g_ranges[g_rangeCount++] = CodeRange{begin, begin + segment.p_memsz, owner};
    }
    // Zero tells dl_iterate_phdr to go on to the next loaded object.
    return 0;
}

Owner ownerOf(const void* address) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    for (int i = 0; i < g_rangeCount; ++i) {
        if (at >= g_ranges[i].begin && at < g_ranges[i].end) return g_ranges[i].owner;
    }
    // Code loaded after the ranges were gathered also ends here.
    return Owner::kOther;
}

// Frame 0 is this function and frame 1 the replaced entry point (both in
// the executable); the first frame after them outside the runtime decides.
__attribute__((noinline)) void countCall() {
    if (!g_counting.load(std::memory_order_relaxed) || t_inCounter) return;
    t_inCounter = true;
    void* frames[kStackDepth];
    const int depth = backtrace(frames, kStackDepth);
    Owner owner = Owner::kOther;
    // If every frame from here on is runtime, or the stack is too short, the owner is not
    // kExecutable and the call counts for the libraries.
    for (int i = 2; i < depth; ++i) {
        owner = ownerOf(frames[i]);
        if (owner != Owner::kRuntime) break;
    }
    if (owner == Owner::kExecutable) {
        g_fromProgram.fetch_add(1, std::memory_order_relaxed);
    } else {
        g_fromLibraries.fetch_add(1, std::memory_order_relaxed);
    }
    t_inCounter = false;
}

void* newOrThrow(void* pointer) {
    if (pointer == nullptr) throw std::bad_alloc();
    return pointer;
}

}  // namespace

void prepareAllocationCounting() {
    // Starting from zero lets a repeated call rebuild the table instead of appending duplicates.
    g_rangeCount = 0;
    dl_iterate_phdr(addRanges, nullptr);
    // The first stack walk loads the unwinder, which allocates: done here,
    // outside any counting.
    void* frames[kStackDepth];
    backtrace(frames, kStackDepth);
}

void startCountingAllocations() {
    // Both counters are cleared before the flag goes up, so no call counted in the new run is
    // wiped.
    g_fromProgram = 0;
    g_fromLibraries = 0;
    g_counting = true;
}

AllocationCounts stopCountingAllocations() {
    g_counting = false;
    return AllocationCounts{g_fromProgram.load(), g_fromLibraries.load()};
}

extern "C" void* malloc(size_t size) {
    countCall();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
    countCall();
    return __libc_calloc(count, size);
}

// Counts one call whether the block grows, shrinks or moves.
extern "C" void* realloc(void* pointer, size_t size) {
    countCall();
    return __libc_realloc(pointer, size);
}

void* operator new(size_t size) {
    countCall();
    // A size of 0 becomes 1 because malloc(0) may return null, which newOrThrow would turn into
    // bad_alloc. Going straight to glibc also counts one new once, not again in malloc.
    return newOrThrow(__libc_malloc(size == 0 ? 1 : size));
}
void* operator new[](size_t size) {
    countCall();
    return newOrThrow(__libc_malloc(size == 0 ? 1 : size));
}
void* operator new(size_t size, std::align_val_t alignment) {
    countCall();
    return newOrThrow(__libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size));
}
void* operator new[](size_t size, std::align_val_t alignment) {
    countCall();
    return newOrThrow(__libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size));
}
// Frees are not counted. Plain, array and aligned blocks all come from glibc's allocator, so the
// same free serves every form of delete here.
void operator delete(void* pointer) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, size_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, size_t, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept { __libc_free(pointer); }
