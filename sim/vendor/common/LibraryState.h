#pragma once

namespace qoma::simvendor {

// Hands a stand-in library's one state over to be deleted when the library
// is unloaded. Called once per library, by libraryState.
void deleteAtUnload(void* state, void (*deleter)(void*));

// The one state of a stand-in library, made at its first use and kept until
// the library is unloaded, as a vendor library keeps its state while it is
// loaded. Not a static with an exit handler: a client that loaded the library
// after its own globals were built would find the state gone when those
// globals close their adapter at the process's exit (crash).
template <class State>
State& libraryState()
{
    static State* const state = [] {
        auto* made = new State();
        deleteAtUnload(made, [](void* object) { delete static_cast<State*>(object); });
        return made;
    }();
    return *state;
}

} // namespace qoma::simvendor
