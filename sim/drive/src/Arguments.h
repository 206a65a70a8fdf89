#pragma once
// qoma-drivesim's command line, read option by option; a value follows its
// option as the next argument or after "=" ("--address 5", "--address=5").
// Every value it refuses throws an ArgumentError whose text names the option
// and what it takes.

#include <cstdint>
#include <optional>
#include <vector>
#include <stdexcept>
#include <string>

namespace qoma::sim {

struct ArgumentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Arguments {
public:
    Arguments(int argc, char** argv) : argc_(argc), argv_(argv) {}

    // Moves to the next option; false at the end. Throws when the option
    // before was given "=value" but takes none.
    bool next();
    const std::string& option() const { return option_; }
    // The value after the option (taken, so next() goes past it).
    std::string text();
    // The value as a whole number from `least` to `most`.
    std::uint32_t number(std::uint32_t least, std::uint32_t most);
    // The value as one of the numbers given.
    std::uint32_t oneOf(const std::vector<std::uint32_t>& allowed);

private:
    int argc_;
    char** argv_;
    int at_ = 0;
    std::string option_;
    std::optional<std::string> attached_; // the value after "=", not yet taken
};

} // namespace qoma::sim
