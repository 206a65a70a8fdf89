#include "LibraryState.h"

namespace qoma::simvendor {
namespace {

// Each stand-in library links its own hidden copy of these.
void* gState = nullptr;
void (*gDeleter)(void*) = nullptr;

[[gnu::destructor]] void deleteStateAtUnload()
{
    if (gDeleter) gDeleter(gState);
}

} // namespace

void deleteAtUnload(void* state, void (*deleter)(void*))
{
    gState = state;
    gDeleter = deleter;
}

} // namespace qoma::simvendor
