// The program opening parameter files offline whose "[MotionSequenceData]"
// section is odd: every line that begins with the head gives the records of
// its field lines, also one right after another section's last line, and a
// section that cannot be read to its end leaves the load failed, with its
// error box, no file open and nothing for Save to write over.
#include "connection/SerialProgram.h"

#include "files/LoadSave.h"
#include "sequence/SequenceEditorState.h"

#include <QDir>
#include <QFile>

#include <ostream>

namespace qoma::guitest {
namespace {

using namespace gui;

const char* const kSample = QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx";

// One record of type 1 with its speed; n speed lines more of the same record.
QByteArray record(int number, int speed, int moreSpeedLines = 0)
{
    const QByteArray n = QByteArray::number(number);
    QByteArray lines = n + " 48 17 1 # Datatype\r\n" + n + " 48 19 " + QByteArray::number(speed) + " # Dataspeed\r\n";
    for (int i = 0; i < moreSpeedLines; ++i) lines += n + " 48 19 " + QByteArray::number(speed) + "\r\n";
    return lines;
}

struct FileRow {
    const char* name;
    QByteArray faultSection; // put before "[Monitoring]"
    QByteArray records;      // the section's field lines
    bool loads;
    int records_;            // records in the list afterwards
    const char* box;         // how the one box shown begins; none: no box
};

void PrintTo(const FileRow& row, std::ostream* os)
{
    *os << row.name;
}

class MotionSequenceFile : public SerialProgramTest, public ::testing::WithParamInterface<FileRow> {
protected:
    QString fileWith(const char* name, const QByteArray& faultSection, const QByteArray& records)
    {
        QFile sample(QString::fromLatin1(kSample));
        if (!sample.open(QIODevice::ReadOnly)) return {};
        QByteArray bytes = sample.readAll();
        // The records into the file's own section first: a fault section may
        // hold a head of its own.
        bytes.replace("[MotionSequenceData]\r\n", "[MotionSequenceData]\r\n" + records);
        bytes.replace("[Monitoring]", faultSection + "[Monitoring]");
        const QString path = QDir(test.state.programFolder).filePath(QString::fromLatin1(name) + QStringLiteral(".qrx"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.write(bytes);
        return path;
    }
};

TEST_P(MotionSequenceFile, GivesTheRecordsOfItsSectionOrFailsTheLoad)
{
    const FileRow& row = GetParam();
    MainWindowLogic& main = load();
    const QString good = fileWith("good", {}, record(0, 300));
    ASSERT_TRUE(program.loadSave().loadParameterFile(good));
    ASSERT_EQ(main.state().caption, QStringLiteral("QOMA - [") + good + u']');
    const QString path = fileWith(row.name, row.faultSection, row.records);
    test.messages.shown.clear();

    EXPECT_EQ(program.loadSave().loadParameterFile(path), row.loads);
    EXPECT_EQ(program.sequenceEditor().gDatenliste.count(), row.records_);
    // The reader's own boxes (the error memory's reader may say what it makes
    // of a fault section's odd line).
    QStringList readerBoxes;
    for (const auto& shown : test.messages.shown)
        if (shown.text.contains(QStringLiteral("ModuleSatzbearbeitung"))) readerBoxes << shown.text;
    if (row.box) {
        ASSERT_EQ(readerBoxes.size(), 1);
        EXPECT_TRUE(readerBoxes[0].startsWith(QString::fromLatin1(row.box))) << readerBoxes[0].toStdString();
    } else {
        EXPECT_TRUE(readerBoxes.isEmpty()) << readerBoxes.join(u'|').toStdString();
    }
    if (row.loads) {
        EXPECT_EQ(main.state().caption, QStringLiteral("QOMA - [") + path + u']');
        EXPECT_EQ(test.state.gParameterFileName, path);
    } else {
        // Neither this file nor the one before is open: Save has nothing to write over.
        EXPECT_EQ(main.state().caption, QStringLiteral("QOMA"));
        EXPECT_TRUE(test.state.gParameterFileName.isEmpty());
        EXPECT_FALSE(main.state().fileSaveEnabled);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Program, MotionSequenceFile,
    ::testing::Values(
        FileRow{"TwoRecords", {}, record(1, 100) + record(2, 200), true, 2, nullptr},
        // A head right after another section's last line, no empty line
        // between: its records join those of the section's own place.
        FileRow{"HeadRightAfterAFaultSection",
                "[FAULT_1]\r\n51,1,4352\r\n[MotionSequenceData]\r\n" + record(5, 500) + record(6, 600) + record(7, 700) +
                    "\r\n",
                record(1, 100) + record(2, 200), true, 5, nullptr},
        // 32768 field lines: one more than the reader takes.
        FileRow{"MoreFieldLinesThanTheReaderTakes", {}, record(1, 100, 32766), false, 1,
                "Error in ModuleSatzbearbeitung readSatzdaten\n6\nOverflow"},
        FileRow{"ARecordNumberTwice", {}, record(1, 100) + record(2, 200) + record(1, 300) + record(3, 400), false, 2,
                "Error in ModuleSatzbearbeitung readSatzdaten\n457\n"},
        // A second head: its records join the first's, with no second set-up.
        FileRow{"TwoSections", {}, record(1, 100) + record(2, 200) + "\r\n[MotionSequenceData]\r\n" + record(3, 300),
                true, 3, nullptr},
        // No second set-up: a record of the first section is there when the second starts it again.
        FileRow{"ARecordInBothSections", {}, record(1, 100) + "\r\n[MotionSequenceData]\r\n" + record(2, 200) + record(1, 300),
                false, 2, "Error in ModuleSatzbearbeitung readSatzdaten\n457\n"},
        // A record number is a short integer.
        FileRow{"ARecordNumberBeyondAShortInteger", {}, record(1, 100) + record(32768, 200), false, 1,
                "Error in ModuleSatzbearbeitung readSatzdaten\n6\nOverflow"}),
    [](const ::testing::TestParamInfo<FileRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qoma::guitest
