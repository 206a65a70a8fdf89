// The error memory sections ("[FAULT_n]") of a parameter file's lines, read
// over the servo drive type's parameter list. An input: the file's bytes.
// A first reading marks the lines as holding sections exactly when it keeps
// a list; a later file without sections drops that list and keeps the mark.
// Lines the reader refuses take nothing of their section and end the
// reading (the sections before stay); a list it takes holds only entries
// with a fault number, numbered in reading order, with at most seven
// recorded values; written back as the program writes them, the sections
// read again into the same entries.
#include "core/AppState.h"
#include "diagnostics/FaultSections.h"
#include "diagnostics/Fehlerspeicher.h"
#include "files/TextFile.h"
#include "params/GdbReader.h"
#include "params/ParaListe.h"
#include "support/FuzzCheck.h"

#include <QByteArray>
#include <QFile>

using qoma::fuzz::check;
using namespace qoma::gui;

namespace {

ParaListe& servoList()
{
    static ParaListe* list = [] {
        auto* l = new ParaListe;
        QFile file(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb"));
        if (file.open(QIODevice::ReadOnly)) {
            auto fresh = l->makeEmptySibling();
            if (!parseGdb(file.readAll(), *fresh)) l->replaceWith(std::move(*fresh));
        }
        return l;
    }();
    return *list;
}

bool sameEntries(const ErrParaListe& a, const ErrParaListe& b)
{
    if (a.FehlerListe.size() != b.FehlerListe.size()) return false;
    for (qsizetype i = 0; i < a.FehlerListe.size(); ++i) {
        const ErrParameter& x = a.FehlerListe[i];
        const ErrParameter& y = b.FehlerListe[i];
        if (x.errNum != y.errNum || x.errClass != y.errClass || x.errTimeVal != y.errTimeVal ||
            x.errQual != y.errQual || x.errParZusLst.size() != y.errParZusLst.size())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(files::kMaxFileBytes)) return 0;
    const QStringList lines =
        files::splitTextLines(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    ParaListe& list = servoList();
    check(list.countAll() > 0, "the servo drive type's list did not load");
    AppState state;
    Fehlerspeicher memory(state, list);
    FaultSections sections(state, list, memory);
    sections.readFehlerspeicherDaten(lines);
    check(sections.gFileErrLoaded == (sections.gFileErrList != nullptr),
          "a first reading's mark and list disagree on whether the lines held a section");
    if (!sections.gFileErrLoaded) return 0;
    const ErrParaListe& first = *sections.gFileErrList;
    qint16 previous = 0;
    for (const ErrParameter& e : first.FehlerListe) {
        check(e.errNum != 0, "an entry without a fault number");
        check(e.errNumberId > previous, "entries out of reading order");
        check(e.errParZusLst.size() <= 7, "more than seven recorded values");
        previous = e.errNumberId;
    }
    QStringList written;
    sections.writeFehlerspeicherDaten(&first, written);
    FaultSections again(state, list, memory);
    again.readFehlerspeicherDaten(written);
    const bool none = first.FehlerListe.isEmpty();
    check(none || (again.gFileErrList && sameEntries(first, *again.gFileErrList)),
          "written back, the sections read into other entries");
    // A file without sections read next drops the list and leaves the mark.
    sections.readFehlerspeicherDaten(QStringList{});
    check(sections.gFileErrLoaded && !sections.gFileErrList,
          "a file without sections cleared the mark or kept the file before's list");
    return 0;
}
