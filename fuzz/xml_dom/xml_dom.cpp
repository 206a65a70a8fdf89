// XML documents as a user might edit or copy them (settings file,
// dictionaries), parsed by XmlDom and searched by path. An input:
//   flags (1)   bit 0 validates; bits 1-3 pick the schema named for
//               documents without one (0 none, 1 the settings schema, 2-4
//               the dictionaries' schemas); bit 4 writes each query's value
//               at its path; bit 5 writes the document back and parses what
//               was written
//   three queries, each a line "path<TAB>selector<TAB>value"
//   the document.
// The document lies alone in a folder of its own: what it may reach besides
// itself (entities, a schema it names) is that folder and the schema's.
#include "common/XmlDom.h"
#include "support/FuzzInput.h"
#include "support/ScratchFile.h"

#include <xercesc/dom/DOMException.hpp>

#include <iterator>

namespace {

using corvane::WString;
using corvane::XmlDom;

constexpr int kQueries = 3;
const char* const kSchemas[] = {
    QOMA_SOURCE_DIR "/nexolink/data/xml/LastSettings.xsd",
    QOMA_SOURCE_DIR "/nexolink/data/xml/EN/Nexo_Err.xsd",
    QOMA_SOURCE_DIR "/nexolink/data/xml/EN/Nexo_Trans.xsd",
    QOMA_SOURCE_DIR "/nexolink/data/xml/EN/Protocol_Err.xsd",
};

struct Files {
    // One use of the XML library for the whole run, so it is not set up and
    // torn down for every input.
    corvane::XmlDomLibraryUse library;
    qoma::fuzz::ScratchFile document{"qoma-fuzz-xml", "document.xml"};
    WString name{document.path().string()};
};

Files& files()
{
    static Files instance;
    return instance;
}

struct Query {
    WString path;
    WString selector;
    WString value;
};

void search(XmlDom& dom, const Query& query)
{
    dom.findElement(query.path, query.selector);
    WString value;
    dom.readValue(query.path, query.selector, value);
    value.toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    files();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& f = files();
    qoma::fuzz::FuzzInput input(data, size);
    const std::uint8_t flags = input.u8();
    Query queries[kQueries];
    for (auto& query : queries) {
        query.path = WString::fromUtf8(input.line('\t'));
        query.selector = WString::fromUtf8(input.line('\t'));
        query.value = WString::fromUtf8(input.line('\n'));
    }
    f.document.write(input.rest());
    const unsigned schemaNumber = (flags >> 1) & 7;
    const WString schema =
        schemaNumber >= 1 && schemaNumber <= std::size(kSchemas) ? WString(kSchemas[schemaNumber - 1]) : WString();
    {
        XmlDom dom(f.name, schema);
        dom.parseFile((flags & 1) != 0);
        dom.getLastErrorText().toUtf8();
        for (const auto& query : queries) {
            search(dom, query);
            if (flags & 0x10) {
                try {
                    dom.writeValue(query.path, query.value);
                } catch (const xercesc::DOMException&) {
                    // A step that is no element name: documented to throw.
                }
                search(dom, query);
            }
        }
        if (!(flags & 0x20) || !dom.updateFile()) return 0;
    }
    XmlDom reread(f.name, schema);
    reread.parseFile(false);
    for (const auto& query : queries) search(reread, query);
    return 0;
}
