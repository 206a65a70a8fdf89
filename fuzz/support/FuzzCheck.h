#pragma once
// What a fuzz target insists on beyond "no crash": a broken promise of the
// code under test stops the run like a crash does, so the fuzzer keeps the
// input that shows it.

#include <cstdio>
#include <cstdlib>

namespace qoma::fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void check(bool condition, const char* what)
{
    if (!condition) fail(what);
}

// Stops the run when one input leaves a descriptor open or a thread running:
// made before the code under test runs, it compares when it goes. Only
// what happens within the input counts; the fuzzer's own work between
// inputs (its symbolizer's pipes) does not.
class ResourceGuard {
public:
    ResourceGuard();
    ~ResourceGuard();
    ResourceGuard(const ResourceGuard&) = delete;
    ResourceGuard& operator=(const ResourceGuard&) = delete;

private:
    int descriptors_;
    int threads_;
};

} // namespace qoma::fuzz
