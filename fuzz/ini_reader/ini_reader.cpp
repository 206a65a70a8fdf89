// INI files read with the rules of the Windows profile functions (the
// program folder's files, errcodes.ini through librtulink), one value at a
// time and a section whole. An input:
//   buffer size (1), then the lines section, key and default text, then
//   the file.
#include "qoma/ini/ProfileReader.h"
#include "qoma/ini/ProfileSection.h"
#include "support/FuzzCheck.h"
#include "support/FuzzInput.h"
#include "support/ScratchFile.h"

namespace {

qoma::fuzz::ScratchFile& file()
{
    static qoma::fuzz::ScratchFile instance("qoma-fuzz-ini", "file.ini");
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    file();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& f = file();
    qoma::fuzz::FuzzInput input(data, size);
    const std::size_t bufferSize = input.u8();
    const std::string section = input.line();
    const std::string key = input.line();
    const std::string fallback = input.line();
    f.write(input.rest());
    const auto value = qoma::ini::readProfileValue(f.path(), section, key);
    const auto text = qoma::ini::readProfileString(f.path(), section, key, fallback, bufferSize);
    // The caller's buffer bounds the text, as it does for the Windows function.
    qoma::fuzz::check(bufferSize == 0 ? text.empty() : text.size() < bufferSize, "text longer than the buffer");
    if (value) qoma::fuzz::check(value->compare(0, text.size(), text) == 0, "text is not the value cut to the buffer");
    // The section read whole answers as the one-value reader.
    qoma::fuzz::check(qoma::ini::ProfileSection::read(f.path(), section).value(key) == value,
                      "the whole section gives another value");
    return 0;
}
