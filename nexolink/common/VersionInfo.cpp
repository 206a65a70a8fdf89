/*
 * Reads the product version a module carries in a named section of its ELF file, and formats it as
 * text. The constructor reads the file once: the identification bytes choose the 32-bit or 64-bit
 * header layout, then the section table is walked until a section with the right name holds a
 * block with the right magic. A file that cannot be opened or does not match yields no block
 * instead of an error.
 */
#include "common/VersionInfo.h"

#include "common/NumberText.h"
#include "../../platform/version/QomaVersionBlock.h"

#include <elf.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

namespace {

// Reads exactly size bytes at offset; false when the file is shorter.
bool readAt(std::ifstream& file, uint64_t offset, void* out, std::size_t size)
{
    // An earlier short read leaves the stream failed, and a failed stream would ignore the seek.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    if (!file) return false;
    file.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(file.gcount()) == size;
}

// The header fields the search needs, widened so that both ELF classes share the code after the
// read.
struct Section {
    uint32_t name = 0;
    uint32_t type = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
};

// The section headers of an ELF file of class Ehdr/Shdr, in the byte order of
// this machine (our libraries are built for it).
template <typename Ehdr, typename Shdr>
std::optional<QomaVersionBlock> findBlock(std::ifstream& file)
{
    Ehdr header;
    if (!readAt(file, 0, &header, sizeof header)) return std::nullopt;
    // An offset of 0 means there is no section table. Entries may be larger than Shdr, so
    // sectionAt steps by e_shentsize; smaller ones could not fill it.
    if (header.e_shoff == 0 || header.e_shentsize < sizeof(Shdr)) return std::nullopt;

    auto sectionAt = [&](uint64_t index) -> std::optional<Section> {
        Shdr raw;
        if (!readAt(file, header.e_shoff + index * header.e_shentsize, &raw, sizeof raw)) return std::nullopt;
        return Section{raw.sh_name, raw.sh_type, raw.sh_offset, raw.sh_size};
    };

    // Files with very many sections keep the real counts in section 0.
    uint64_t count = header.e_shnum;
    uint64_t namesIndex = header.e_shstrndx;
    if (count == 0 || namesIndex == SHN_XINDEX) {
        Shdr first;
        if (!readAt(file, header.e_shoff, &first, sizeof first)) return std::nullopt;
        // Section 0 then holds the count in sh_size and the index of the name table in sh_link.
        if (count == 0) count = first.sh_size;
        if (namesIndex == SHN_XINDEX) namesIndex = first.sh_link;
    }
    if (count == 0 || count > 0x100000 || namesIndex >= count) return std::nullopt;

    auto names = sectionAt(namesIndex);
    // The size comes from the file and is allocated before the read, hence the limit of 64 MiB.
    if (!names || names->size == 0 || names->size > (64u << 20)) return std::nullopt;
    std::string nameTable(names->size, '\0');
    if (!readAt(file, names->offset, nameTable.data(), nameTable.size())) return std::nullopt;
    nameTable.push_back('\0'); // a table without a final zero cannot overrun

    // Section 0 is the reserved null entry.
    for (uint64_t i = 1; i < count; ++i) {
        auto section = sectionAt(i);
        if (!section) return std::nullopt;
        // The name is an offset into the table, so it is checked before use. A NOBITS section has
        // no bytes in the file.
        if (section->name >= nameTable.size() || section->type == SHT_NOBITS) continue;
        if (std::strcmp(nameTable.c_str() + section->name, QOMA_VERSION_SECTION) != 0) continue;
        QomaVersionBlock block;
        // A section may be larger than the block; only its start is read. An unsuitable section is
        // passed over, while an unreadable header above ends the search.
        if (section->size < sizeof block || !readAt(file, section->offset, &block, sizeof block)) continue;
        if (std::memcmp(block.magic, QOMA_VERSION_MAGIC, QOMA_VERSION_MAGIC_SIZE) != 0) continue;
        return block;
    }
    return std::nullopt;
}

std::optional<QomaVersionBlock> readBlock(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    unsigned char ident[EI_NIDENT];
    if (!readAt(file, 0, ident, sizeof ident)) return std::nullopt;
    if (std::memcmp(ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
    // The headers are read straight into structs without swapping bytes, so a file of the other
    // byte order is refused.
    const unsigned char nativeOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != nativeOrder) return std::nullopt;
    if (ident[EI_CLASS] == ELFCLASS64) return findBlock<Elf64_Ehdr, Elf64_Shdr>(file);
    if (ident[EI_CLASS] == ELFCLASS32) return findBlock<Elf32_Ehdr, Elf32_Shdr>(file);
    return std::nullopt;
}

} // namespace

VersionInfo::VersionInfo(const WString& modulePath, const WString& separator)
    : modulePath_(modulePath), separator_(separator)
{
    read();
}

void VersionInfo::read()
{
    // Paths are UTF-8 on this platform.
    const auto block = readBlock(modulePath_.toUtf8());
    if (!block) return; // no block, or no such file: the words stay 0
    productVersionMs_ = block->productVersionMs;
    productVersionLs_ = block->productVersionLs;
    // A flag counts only when flagsMask marks it as valid.
    debug_ = (block->flags & block->flagsMask & QOMA_VERSION_FLAG_DEBUG) ? 1 : 0;
}

WString VersionInfo::getVersionString() const
{
    WString text = toStringUnsigned(productVersionMs_ >> 16) + separator_ +
                   toStringUnsigned(productVersionMs_ & 0xFFFF) + separator_ +
                   toStringUnsigned(productVersionLs_ >> 16) + separator_ +
                   toStringUnsigned(productVersionLs_ & 0xFFFF);
    if (debug_) text += WString(" (Debug)");
    return text;
}

} // namespace corvane
