// The "[MotionSequenceData]" section of parameter files as the motion-sequence
// editor reads it back, offline, over the servo sample's parameter list. An
// input: the file's bytes after its format line and an empty "[Parameter]"
// section. Whatever the lines hold, the reader keeps no more records than
// record lines (lines whose subindex field reads as a number that rounds to
// 17, halves to the even neighbour: above 16.5 and below 17.5), and offline
// every record it keeps shows no unsent type.
#include "core/AppState.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "files/TextFile.h"
#include "params/ParaListe.h"
#include "sequence/ModuleSatzbearbeitung.h"
#include "sequence/SequenceEditorState.h"
#include "support/FuzzCheck.h"
#include "support/ScratchFile.h"

#include <QCoreApplication>
#include <QString>

#include <string>
#include <vector>

using qoma::fuzz::check;
using namespace qoma::gui;

namespace {

struct Editor {
    Editor()
    {
        check(list.ladeGdbDatei(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database/qoma212490_00260.gdb")),
              "the servo sample does not load");
    }
    AppState app;
    ParaListe list{ParameterContext{&app, nullptr}};
    SequenceEditorState editor{app, list};
    ModuleSatzbearbeitung module{editor, {}};
};

// Lines whose third blank-separated field reads as a number between 16.5
// and 17.5, both excluded.
int recordLines(const std::vector<std::uint8_t>& bytes)
{
    int lines = 0;
    const QByteArray text(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    for (const QString& line : qoma::gui::files::splitTextLines(text)) {
        QStringList fields;
        Util::splitLine(line, QStringLiteral(" "), 6, fields);
        const double subindex = Util::textToValue(fields.value(2).trimmed());
        if (subindex > 16.5 && subindex < 17.5) ++lines;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_motion_sequence_section";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static Editor e;
    static const qoma::fuzz::ScratchFile file("qoma-fuzz-sequence", "records.qrx");
    if (size > 1024 * 1024) return 0;
    static const std::string head = "#FileFormat=QOMA 1\r\n[Parameter]\r\n\r\n";
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    bytes.insert(bytes.end(), data, data + size);
    file.write(bytes);
    e.editor.gDatenliste.RemoveAll();
    e.module.readSatzdaten(QString::fromStdString(file.path().string()));
    const int records = e.editor.gDatenliste.count();
    check(records <= recordLines(bytes), "more records than record lines");
    for (const auto& record : e.editor.gDatenliste.NewEnum()) {
        check(record->Typ.param().wertUser == record->Typ.param().wertGeraet, "offline, a record shows an unsent type");
    }
    return 0;
}
