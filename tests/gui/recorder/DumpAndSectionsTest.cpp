// The upload's dump file against a fixture, and the recording sections of
// parameter files: the data with its check word, the signals, the tune sets
// and a comment whose line breaks survive.
#include "recorder/OrsaDump.h"
#include "recorder/RecordingSections.h"

#include "core/DeviceConfigFiles.h"
#include "core/ValueConversions.h"

#include "params/GdbFixture.h"
#include "params/ParaListe.h"
#include "recorder/OrsaBufferBuilder.h"
#include "recorder/RecorderState.h"
#include "recorder/RecordingWindowDouble.h"
#include "support/TestState.h"

#include <QFile>

#include <cstdint>
#include <vector>

#include <QTimer>

#include <gtest/gtest.h>

namespace qoma::gui {
namespace {

using guitest::OrsaBufferBuilder;

OrsaBufferBuilder dumpSample()
{
    OrsaBufferBuilder b;
    b.channels = {{0x0004'0029, 0x8000'2904}, {0x0005'0029, 0x8000'2905}};
    b.trigger = {0x0004'0029, 0x8000'2904};
    b.sampleTime = 1000;
    b.mask1 = 0xFF;
    b.val1 = 100;
    b.val2 = 0xFFFFFFFF;
    b.trigOp = 0xFFFE;
    b.delay = 0xFFFE;
    b.trigFilter = 2;
    b.triggerTable = {{0x0004'0029, 0x8000'2904, 0xFFFFFFFE}};
    b.samples = {1, 2, 0x10000, 0xFFFFFFFF, 7, 8};
    return b;
}

TEST(OrsaDump, MatchesTheFixture)
{
    guitest::TestState test;
    RecorderState recorder;
    recorder.gOrsaDatenstring = dumpSample().text();
    recorder.gOrsaParam.zerlegeOrsaBuffer(recorder.gOrsaDatenstring);
    const QString path = QString::fromStdString(test.programFile(kOrsaDumpFile).string());
    ASSERT_TRUE(writeOrsaDataFile(test.state, recorder, path));
    ASSERT_TRUE(writeOrsaDataFile(test.state, recorder, path)) << "a second dump replaces the first";
    QFile written(path);
    QFile fixture(QStringLiteral(QOMA_RECORDER_TEST_DATA "/OrsaData1.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), fixture.readAll());
}

TEST(OrsaDump, UploadTextInPiecesOf64)
{
    RecorderState recorder;
    const auto piecesOf = [&](int length) {
        recorder.gOrsaDatenstring = QString(length, u'A');
        const QStringList lines = orsaDumpLines(recorder);
        QList<qsizetype> sizes;
        for (qsizetype i = 1; !lines[i].startsWith(u'#'); ++i) sizes << lines[i].size();
        return sizes;
    };
    EXPECT_EQ(piecesOf(0), (QList<qsizetype>{0, 0}));
    EXPECT_EQ(piecesOf(64), (QList<qsizetype>{64, 0}));
    EXPECT_EQ(piecesOf(128), (QList<qsizetype>{64, 64}));
    EXPECT_EQ(piecesOf(130), (QList<qsizetype>{64, 64, 2}));
}

TEST(OrsaDump, UnwritableFolderIsReported)
{
    guitest::TestState test;
    RecorderState recorder;
    EXPECT_FALSE(writeOrsaDataFile(test.state, recorder, QStringLiteral("/nonexistent-folder/OrsaData1.txt")));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Error when writing file/nonexistent-folder")));
    EXPECT_EQ(test.messages.shown[0].buttons, MessageButtons::AbortRetryIgnore);
}

class SectionsTest : public ::testing::Test {
protected:
    // The test-signal generator's objects.
    static QString tuneGdb()
    {
        return QStringLiteral(
            "#QOMA#\r\n[ParameterData]\r\n"
            "46,1,MTUNE_START,Count,0,UINT16,1,0,0,,,0,0,0x202E,1,0\r\n"
            "46,2,MTUNE_ACK,Ack,0,UINT16,1,0,0,,,0,0,0x202E,2,0\r\n"
            "46,3,MTUNE_RANGE,Range,0,UINT16,1,0,0,,,0,0,0x202E,3,0\r\n"
            "46,4,MTUNE_SIGNALTYPE,SigType,0,UINT16,1,0,0,,,0,0,0x202E,4,0\r\n"
            "46,6,MTUNE_PERIOD,Period,0,UINT16,1,0,0,,,0,0,0x202E,6,0\r\n"
            "46,7,MTUNE_AMPLITUDE,Amp,0,INT16,1,0,0,,,0,0,0x202E,7,0\r\n"
            "46,8,MTUNE_OFFSET,Offset,0,INT16,1,0,0,,,0,0,0x202E,8,0\r\n"
            "46,9,MTUNE_TUNETYPE,TuneType,0,UINT16,1,0,0,,,0,0,0x202E,9,0\r\n\r\n");
    }
    SectionsTest()
    {
        const QString gdb = tuneGdb();
        list.ladeGdbDatei(guitest::writeGdb(folder, "tune.gdb", gdb));
        recorder.gTuning.InitAll(list);
    }
    // The lines as a file holds them after a save: a line break inside a
    // line starts a new one.
    QStringList saved()
    {
        QStringList lines;
        sections.writeSections(lines);
        lines << QStringLiteral("[Monitoring]") << QString();
        return lines.join(QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
    }

    testing::TempFolder folder;
    guitest::TestState test;
    ParaListe list;
    RecorderState recorder;
    guitest::RecordingWindowDouble window;
    RecordingSections sections{test.state, recorder, list, &window};
};

TEST_F(SectionsTest, DataLinesOf16WordsAndTheCheckWord)
{
    QStringList lines;
    EXPECT_FALSE(sections.writeOrsaQrxDaten(lines, QString()));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(sections.writeOrsaQrxDaten(lines, QString(160, u'1')));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1].size(), 64);
    EXPECT_EQ(lines[3].size(), 32);
    EXPECT_EQ(lines[4], QStringLiteral("0550"));
    EXPECT_TRUE(lines[5].isEmpty());
    lines.clear();
    sections.writeOrsaQrxDaten(lines, QString(128, u'1'));
    EXPECT_EQ(lines.size(), 5) << "32 words: exactly two data lines";
}

TEST_F(SectionsTest, RecordingReadsBackWithItsCommentWhole)
{
    const QString upload = OrsaBufferBuilder::counting(2, 3).text();
    recorder.gOrsaDatenstring = upload;
    // As the comment window keeps a typed comment: on one line.
    const QString typed = QStringLiteral("first line\r\nsecond line\r\n\r\nLog in C:\\new\\run \\\\server\\");
    recorder.gScopeComment = Util::escapeCrLf(typed);
    recorder.gRecording.AddSignal();
    recorder.gRecording.Signals[0]->SigPar = std::make_shared<cntrlParam>();
    recorder.gRecording.Signals[0]->SigPar->Index = 41;
    recorder.gRecording.Signals[0]->SigPar->subindex = 4;
    recorder.gRecording.Signals[0]->SigPar->ShortName = QStringLiteral("Nact, rpm");
    recorder.gRecording.Signals[0]->SigPar->datentyp = QStringLiteral("INT32");
    // A slot that records nothing has an empty signal line.
    recorder.gRecording.AddSignal();
    recorder.keepSignalsOfRecording(); // as the decode of a whole upload does
    recorder.gTuning.actTune = 2;
    recorder.gTuneSets[1].valAmplitude = 150;
    recorder.gTuneSets[1].valRange = 25;
    const QStringList lines = saved();
    const qsizetype signalSection = lines.indexOf(QStringLiteral("[SCOPE_ACQUISITION_SIGNAL]"));
    ASSERT_GE(signalSection, 0);
    EXPECT_EQ(lines.mid(signalSection + 1, 3),
              (QStringList{QStringLiteral("41,4,,\"Nact, rpm\",\"INT32\""), QStringLiteral("0,0,,\"\",\"\""), QString()}));
    EXPECT_TRUE(lines.contains(QStringLiteral("46,7,150,\"Amp\"")));

    RecorderState loaded;
    loaded.gOrsaDatenstring = QStringLiteral("stale");
    RecordingSections reader{test.state, loaded, list, &window};
    reader.readSections(lines, true, QStringLiteral("test.qrx"));
    reader.takeFileRecording();
    EXPECT_EQ(loaded.gOrsaDatenstring, upload);
    EXPECT_EQ(loaded.gOrsaParam.channelCount(), 2);
    EXPECT_EQ(loaded.gScopeComment, recorder.gScopeComment);
    EXPECT_EQ(Util::unescapeCrLf(loaded.gScopeComment), typed);
    ASSERT_EQ(loaded.gFileSignals.size(), 2);
    EXPECT_TRUE(loaded.gSignalsFromFile);
    EXPECT_EQ(loaded.gFileSignals[0]->ShortName, QStringLiteral("Nact, rpm"));
    EXPECT_EQ(loaded.gFileSignals[0]->datentyp, QStringLiteral("INT32"));
    EXPECT_EQ(loaded.gFileTuneSets[1].valAmplitude, 150);
    EXPECT_EQ(loaded.gFileTuneSets[1].valRange, 25);
    EXPECT_EQ(loaded.gFileTuneSets[1].valTuneType, 2);
    EXPECT_EQ(loaded.gTuning.actTune, 2);
    EXPECT_EQ(window.rebuilds, 1);
    EXPECT_EQ(window.drawings, 1);
}

// A recording whose rebuild of the window's set-up fails is not drawn.
TEST_F(SectionsTest, ARecordingWhoseRebuildFailsIsNotDrawn)
{
    recorder.gOrsaDatenstring = OrsaBufferBuilder::counting(1, 2).text();
    const QStringList lines = saved();
    RecorderState loaded;
    window.rebuildSucceeds = false;
    RecordingSections reader{test.state, loaded, list, &window};
    reader.readSections(lines, false, QStringLiteral("test.qrx"));
    reader.takeFileRecording();
    EXPECT_EQ(loaded.gOrsaParam.channelCount(), 1);
    EXPECT_EQ(window.rebuilds, 1);
    EXPECT_EQ(window.drawings, 0);
}

// Samples at the edges of their 32 bits, with channel counts below, at and
// above the dump's four columns, received in upper or lower case: the decoded
// numbers are what each sample's characters say, the dump's table shows each
// value's digits high word first, and a saved recording reads back the same.
TEST_F(SectionsTest, EdgeSamplesDecodeDumpAndReadBack)
{
    struct Case {
        const char* name;
        int channels;
        std::vector<std::uint32_t> samples;
        bool lowerCase;
    } cases[] = {
        {"one channel", 1, {0, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF}, false},
        {"three channels", 3, {0xFFFFFFFE, 0x0000FFFE, 0x00018000, 0x12345678, 0x0000FFFF, 0xFFFF0000}, false},
        {"five channels", 5,
         {0x80000001, 0xA5A5A5A5, 0x0F0F0F0F, 0xF0F0F0F0, 1, 0x10000, 0xFFFF, 0xDEADBEEF, 0, 0xFFFFFFFF}, false},
        {"lower case", 3, {0xABCDEF01, 0xFFFFFFFF, 0xFEDCBA98}, true},
    };
    for (const Case& c : cases) {
        OrsaBufferBuilder b = OrsaBufferBuilder::counting(c.channels, 0);
        b.samples = c.samples;
        const QString text = c.lowerCase ? b.text().toLower() : b.text();
        const int points = int(c.samples.size()) / c.channels;
        const qint64 samplesAt = orsaParam::bufferLength(c.channels, points, 0) - 8 * qint64(c.samples.size());
        recorder.gOrsaDatenstring = text;
        recorder.gOrsaParam.zerlegeOrsaBuffer(text);
        const orsaParam& r = recorder.gOrsaParam;
        ASSERT_EQ(r.channelCount(), c.channels) << c.name;
        ASSERT_EQ(r.pointCount(), points) << c.name;

        QStringList table;
        for (int p = 1; p <= points; ++p) {
            QString line;
            for (int k = 1; k <= c.channels; ++k) {
                const std::uint32_t sample = c.samples[std::size_t((p - 1) * c.channels + k - 1)];
                EXPECT_EQ(r.ChanData(k, p), sample) << c.name << " " << k << "," << p;
                EXPECT_EQ(Util::bitsToValue(r.ChanData(k, p), u"INT32"), double(std::int32_t(sample))) << c.name;
                EXPECT_EQ(Util::bitsToValue(r.ChanData(k, p), u"INT16"), double(std::int16_t(sample & 0xFFFF)))
                    << c.name;
                // As the text field reads the same characters.
                dWord field;
                field.setText(QStringView(text).mid(samplesAt + 8 * ((p - 1) * c.channels + k - 1), 8));
                EXPECT_EQ(Util::bitsToValue(r.ChanData(k, p), u"INT32"), field.getDouble(QStringLiteral("INT32")))
                    << c.name;
                if (k <= 4) line += QStringLiteral("  %1   ").arg(sample, 8, 16, QChar(u'0')).toUpper();
            }
            table << line;
        }
        const QStringList dump = orsaDumpLines(recorder);
        const qsizetype header = dump.indexOf(QStringLiteral("# Kanal 1      Kanal 2      Kanal 3      Kanal 4"));
        ASSERT_GE(header, 0) << c.name;
        EXPECT_EQ(dump.mid(header + 2), table + QStringList{QString()}) << c.name;

        RecorderState loaded;
        RecordingSections reader{test.state, loaded, list, &window};
        reader.readSections(saved(), true, QStringLiteral("test.qrx"));
        reader.takeFileRecording();
        EXPECT_EQ(loaded.gOrsaDatenstring, text) << c.name << ": the file keeps the characters received";
        ASSERT_EQ(loaded.gOrsaParam.pointCount(), points) << c.name;
        for (int p = 1; p <= points; ++p)
            for (int k = 1; k <= c.channels; ++k)
                EXPECT_EQ(loaded.gOrsaParam.ChanData(k, p), r.ChanData(k, p)) << c.name << " " << k << "," << p;
    }
}

// A comment of an older file, whose backslashes were written alone, shows
// its line breaks and keeps a backslash before any other letter.
TEST_F(SectionsTest, OlderCommentsReadAsTheyWereWritten)
{
    QStringList lines = {QStringLiteral("[SCOPE_COMMENT]"), QStringLiteral("first\\r\\nin C:\\temp\\data"), QString()};
    sections.readSections(lines, false, QStringLiteral("test.qrx"));
    EXPECT_EQ(Util::unescapeCrLf(recorder.gScopeComment), QStringLiteral("first\r\nin C:\\temp\\data"));
}

// A tune line's index, subindex and value are each rounded to a 16-bit
// integer, halves to the even one; a number beyond 16 bits ends the reading
// with its box, the values read before it staying and the rest of the file's
// tune lines left as they were.
TEST_F(SectionsTest, TuneValuesAreRoundedTo16BitsAndOneBeyondEndsTheReading)
{
    // Tune sets go with a recording of signals.
    recorder.gOrsaDatenstring = OrsaBufferBuilder::counting(1, 2).text();
    recorder.gRecording.AddSignal();
    recorder.gRecording.Signals[0]->SigPar = std::make_shared<cntrlParam>();
    recorder.gTuning.actTune = 1;
    TuneWerte& set = recorder.gTuneSets[0];
    set.valAmplitude = 2.5;
    set.valCount = 3.5;
    set.valOffset = -2.5;
    set.valPeriod = 32767;
    set.valRange = -32768;
    set.valSignalType = 0x0201;
    recorder.gTuneSets[1].valPeriod = 250.5;
    const QStringList lines = saved();
    {
        RecorderState loaded;
        RecordingSections reader{test.state, loaded, list, nullptr};
        reader.readSections(lines, true, QStringLiteral("test.qrx"));
        for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
        const TuneWerte& back = loaded.gFileTuneSets[0];
        EXPECT_EQ(back.valAmplitude, 2);
        EXPECT_EQ(back.valCount, 4);
        EXPECT_EQ(back.valOffset, -2);
        EXPECT_EQ(back.valPeriod, 32767);
        EXPECT_EQ(back.valRange, -32768);
        EXPECT_EQ(back.valSignalType, 0x0201);
        EXPECT_EQ(loaded.gFileTuneSets[1].valPeriod, 250);
        EXPECT_EQ(loaded.gTuning.actTune, 1);
    }

    // A period beyond 16 bits in the first set, an index beyond them in its
    // place: the reading ends at that line.
    const qsizetype period = lines.indexOf(QStringLiteral("46,6,32767,\"Period\""));
    ASSERT_GE(period, 0);
    for (const char* beyond : {"46,6,32768,\"Period\"", "46,6,-32769,\"Period\"", "70000,6,5,\"Period\""}) {
        SCOPED_TRACE(beyond);
        test.messages.shown.clear();
        QStringList bad = lines;
        bad[period] = QString::fromLatin1(beyond);
        RecorderState again;
        again.gFileTuneSets[0].valRange = 11;
        again.gFileTuneSets[1].valPeriod = 12;
        RecordingSections older{test.state, again, list, nullptr};
        older.readSections(bad, true, QStringLiteral("test.qrx"));
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.startsWith(
            QStringLiteral("Error in ModuleAufzeichnung readOrsaQrxTuneConfiguration")))
            << test.messages.shown[0].text.toStdString();
        const TuneWerte& read = again.gFileTuneSets[0];
        EXPECT_EQ(read.valAmplitude, 2) << "the lines before it are taken";
        EXPECT_EQ(read.valOffset, -2);
        EXPECT_EQ(read.valRange, 11) << "the lines after it are not";
        EXPECT_EQ(again.gFileTuneSets[1].valPeriod, 12);
        EXPECT_EQ(again.gTuning.actTune, 0);
    }
}

// A data section of 4 characters or fewer (no word besides a check word) is
// an error in reading the file: the box names the file, and no recording is
// taken from it, nor from a later section.
TEST_F(SectionsTest, AShortDataSectionIsAReadingError)
{
    recorder.gOrsaDatenstring = OrsaBufferBuilder::counting(1, 2).text();
    const QStringList good = saved();
    for (const QStringList& content : {QStringList{QStringLiteral("0102")}, QStringList{QStringLiteral("01")},
                                       QStringList{}}) {
        SCOPED_TRACE(content.join(u'|').toStdString());
        test.messages.shown.clear();
        QStringList lines = QStringList{QStringLiteral("[SCOPE_ACQUISITION_DATA]")} + content + QStringList{QString()};
        lines += good;
        RecorderState loaded;
        RecordingSections reader{test.state, loaded, list, nullptr};
        reader.readSections(lines, false, QStringLiteral("/data/short.qrx"));
        EXPECT_TRUE(loaded.gOrsaDatenstring.isEmpty());
        ASSERT_EQ(test.messages.shown.size(), 1u);
        const auto& shown = test.messages.shown[0];
        EXPECT_TRUE(shown.text.startsWith(test.state.str(3008) + QStringLiteral("/data/short.qrx\r\n")))
            << shown.text.toStdString();
        EXPECT_EQ(shown.title, test.state.str(3009));
        EXPECT_EQ(shown.buttons, MessageButtons::AbortRetryIgnore);
    }
}

// A description that lacks some of the generator's objects (a file cut
// short) takes no tune set from a file and says nothing here: the recording
// window says which objects are missing.
TEST_F(SectionsTest, TuneSetsNeedEveryGeneratorObject)
{
    recorder.gTuning.actTune = 1;
    recorder.gTuneSets[0].valPeriod = 250;
    recorder.gOrsaDatenstring = OrsaBufferBuilder::counting(1, 2).text();
    recorder.gRecording.AddSignal();
    recorder.gRecording.Signals[0]->SigPar = std::make_shared<cntrlParam>();
    const QStringList lines = saved();

    ParaListe cut;
    cut.ladeGdbDatei(guitest::writeGdb(
        folder, "cut.gdb", tuneGdb().remove(QStringLiteral("46,7,MTUNE_AMPLITUDE,Amp,0,INT16,1,0,0,,,0,0,0x202E,7,0\r\n"))));
    RecorderState loaded;
    loaded.gFileTuneSets[0].valPeriod = 11;
    RecordingSections reader{test.state, loaded, cut, nullptr};
    reader.readSections(lines, true, QStringLiteral("test.qrx"));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    EXPECT_EQ(loaded.gFileTuneSets[0].valPeriod, 11);
    EXPECT_EQ(loaded.gTuning.actTune, 0);
}

// A long file's reading lets the window's events run at a steady pace (its
// clock stepped here by the pace at every look): a timer due meanwhile comes
// while the sections are still being read.
TEST_F(SectionsTest, WindowEventsRunWhileTheSectionsAreRead)
{
    QStringList lines;
    for (int k = 0; k < 200; ++k) lines << QStringLiteral("%1,1,0").arg(k);
    lines << QString() << QStringLiteral("[SCOPE_COMMENT]") << QStringLiteral("read last") << QString()
          << QStringLiteral("[Monitoring]") << QString();
    qint64 now = 0;
    sections.clock = [&now] { return now += Util::PacedEvents::kIntervalMilliseconds; };
    QStringList commentWhenDue;
    QTimer due;
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, [&] { commentWhenDue << recorder.gScopeComment; });
    recorder.gScopeComment = QStringLiteral("before");
    due.start(0);
    sections.readSections(lines, false, QStringLiteral("test.qrx"));
    Util::letEventsRun();
    EXPECT_EQ(commentWhenDue, QStringList{QString()}) << "the timer came while the file was read";
    EXPECT_EQ(recorder.gScopeComment, QStringLiteral("read last"));
}

TEST_F(SectionsTest, DataSectionNeedsItsCheckWord)
{
    recorder.gOrsaDatenstring = OrsaBufferBuilder::counting(1, 2).text();
    QStringList good = saved();
    const qsizetype checkAt = good.indexOf(QStringLiteral("[SCOPE_ACQUISITION_SIGNAL]")) > 0
                                  ? good.indexOf(QString()) - 1
                                  : good.indexOf(QString()) - 1;
    QStringList bad = good;
    bad[checkAt] = QStringLiteral("FFFF");
    QStringList lowerCase = good;
    lowerCase[checkAt] = lowerCase[checkAt].toLower() == lowerCase[checkAt] ? QStringLiteral("ffff")
                                                                             : lowerCase[checkAt].toLower();
    for (const QStringList& lines : {bad, lowerCase}) {
        RecorderState loaded;
        RecordingSections reader{test.state, loaded, list, nullptr};
        reader.readSections(lines, false, QStringLiteral("test.qrx"));
        reader.takeFileRecording();
        EXPECT_TRUE(loaded.gOrsaDatenstring.isEmpty());
        EXPECT_EQ(loaded.gOrsaParam.channelCount(), 0);
    }
    // A second section with the right check word is taken.
    QStringList twice = bad;
    twice.append(good);
    RecorderState loaded;
    RecordingSections reader{test.state, loaded, list, nullptr};
    reader.readSections(twice, false, QStringLiteral("test.qrx"));
    reader.takeFileRecording();
    EXPECT_EQ(loaded.gOrsaDatenstring, recorder.gOrsaDatenstring);
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(SectionsTest, NoUploadWritesNoSection)
{
    recorder.gScopeComment = QStringLiteral("a comment alone");
    QStringList lines;
    sections.writeSections(lines);
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
} // namespace qoma::gui
