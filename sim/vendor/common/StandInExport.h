#pragma once
// What every stand-in library's entry points share: the export attribute and
// the early return of a failure a test asked for. Before using
// FAIL_IF_ASKED a library names its status type `Status` and gives its state
// as `state()` with a TestHooks member `hooks`.

#define EXPORT extern "C" __attribute__((visibility("default")))

#define FAIL_IF_ASKED(name) \
    if (auto status = state().hooks.failure(name)) return static_cast<Status>(*status)
