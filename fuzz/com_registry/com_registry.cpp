// The per-user registration file, as a careless edit or a broken copy leaves
// it. An input: the lines key path, value name and value for one change,
// then the file's text. A file that parses must come back the same from
// what it writes, and a change the data takes must survive being written
// and read back.
#include "com/Registry.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"

using qoma::com::RegistryData;
using qoma::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qoma::fuzz::FuzzInput input(data, size);
    const std::string path = input.line();
    const std::string name = input.line();
    const std::string value = input.line();
    const std::string text = input.restText();

    std::string error;
    auto parsed = RegistryData::parse(text, &error);
    if (!parsed) {
        check(!error.empty(), "malformed file without a reason");
        return 0;
    }
    const std::string written = parsed->serialize();
    const auto reread = RegistryData::parse(written);
    check(reread.has_value(), "the written file does not parse");
    check(reread->serialize() == written, "the written file reads back different");

    if (!parsed->setValue(path, name, value)) return 0;
    check(parsed->hasKey(path), "key of a value set is missing");
    auto changed = RegistryData::parse(parsed->serialize());
    check(changed.has_value(), "the file with the change does not parse");
    check(changed->value(path, name) == value, "a value set does not survive the file");
    changed->hasSubkeys(path);
    changed->removeTree(path);
    check(!changed->hasKey(path), "a removed key is still there");
    return 0;
}
