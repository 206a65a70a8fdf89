// The error memory in parameter files, against the simulated drive: a save
// while connected writes one "[FAULT_n]" section per entry, oldest first; a
// load offline shows the file's history and current faults; sections are
// read in order until a number is missing; a bad line takes nothing of its
// section and ends the reading, keeping the sections before it.
#include "DiagnosticsFixture.h"
#include "params/ParaListe.h"
#include "params/ParameterEvents.h"
#include "params/parameter.h"
#include "core/ErrorTexts.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qoma::guitest {
namespace {

using namespace gui;
using Logic = FehlerspeicherLogic;

class FaultSectionsTest : public DiagnosticsFixture {
protected:
    static QStringList fileLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    }
    // The lines of one section, without its head and empty line.
    static QStringList section(const QStringList& lines, const QString& head)
    {
        QStringList body;
        for (qsizetype i = lines.indexOf(head) + 1; i > 0 && i < lines.size() && !lines[i].isEmpty(); ++i)
            body << lines[i];
        return body;
    }
    // The servo's description file loaded offline, as a file load leaves it.
    void offlineServo()
    {
        installSample(kServoDrive);
        ASSERT_TRUE(list.ladeGdbDatei(databasePath(kServoDrive)));
    }
    // count sections [FAULT_1] ... whose fault numbers run through the codes
    // 0x1100 to 0x1107 (texts of the shipped errcodes.ini).
    static QStringList manySections(int count)
    {
        QStringList lines;
        for (int n = 1; n <= count; ++n)
            lines << QStringLiteral("[FAULT_%1]").arg(n) << QStringLiteral("51,1,%1").arg(0x1100 + n % 8)
                  << QStringLiteral("51,2,3") << QStringLiteral("51,4,%1").arg(n) << QStringLiteral("51,3,0") << QString();
        return lines;
    }
    // The servo's sample parameter file with count sections of manySections
    // before its monitoring section.
    QString fileWithSections(int count)
    {
        QFile sample(QStringLiteral(QOMA_SOURCE_DIR "/gui/data/samples/qoma212490_00260.qrx"));
        if (!sample.open(QIODevice::ReadOnly)) return {};
        const QByteArray sections = manySections(count).join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
        const QString path = filePath("faults-offline.qrx");
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return {};
        out.write(sample.readAll().replace("[Monitoring]", sections + "[Monitoring]"));
        return path;
    }
    void disconnect()
    {
        test.state.gConnectionKind = connectionkind::kOffline;
        link.releaseComponent();
    }
};

TEST_F(FaultSectionsTest, ASavedErrorMemoryComesBackOfflineFromTheFile)
{
    sim::FaultEntry first;
    first.number = 0x7501;
    first.faultClass = 3;
    first.time = 43425;
    first.qualifier = 0x1A;
    first.recorded = {1, 2, 250, 1500, 385, 412, 3250};
    auto history = sim::ErrorMemory::sampleHistory(2);
    history.insert(history.begin(), first);
    connectDrive(kServoDrive, history, 0x80000001u, 0x0008);
    window.mnuFktFehlerspeicher_Click();
    window.flxHistory_Click(3);
    const Logic::State shown = window.state();

    const QString path = filePath("faults.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    const QStringList lines = fileLines(path);
    const QStringList oldest = section(lines, QStringLiteral("[FAULT_1]"));
    ASSERT_EQ(oldest.size(), 11);
    EXPECT_EQ(oldest.mid(0, 4), (QStringList{"51,1,29953", "51,2,3", "51,4,43425", "51,3,26"}));
    EXPECT_EQ(oldest[6], QStringLiteral("51,11,3250"));
    EXPECT_EQ(section(lines, QStringLiteral("[FAULT_2]")).size(), 11);
    EXPECT_EQ(section(lines, QStringLiteral("[FAULT_3]")).size(), 11);
    EXPECT_EQ(lines.indexOf(QStringLiteral("[FAULT_4]")), -1);
    // Before the monitoring section.
    EXPECT_LT(lines.indexOf(QStringLiteral("[FAULT_3]")), lines.indexOf(QStringLiteral("[Monitoring]")));

    disconnect();
    window.Form_QueryUnload(Logic::kUnloadFromCode, 0, 0, true);
    ASSERT_TRUE(loadSave.loadParameterFile(path));
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
    EXPECT_TRUE(window.state().visible);
    EXPECT_TRUE(window.gFaultListFromFileLoaded());
    EXPECT_EQ(window.state().history, shown.history);
    EXPECT_EQ(window.state().currentFaults, shown.currentFaults);
    // The file keeps no running time.
    EXPECT_EQ(window.state().runningTime, Logic::kNotReadYet);
    window.flxHistory_Click(3);
    EXPECT_EQ(window.state().recorded, shown.recorded);
    // The last section's values stay in the list, as the drive's reading leaves them.
    EXPECT_EQ(list.getParameterByName(QStringLiteral("ERRMEM_ERRNUM"))->wertGeraet,
              history.back().number);
}

TEST_F(FaultSectionsTest, ASaveReadsTheDriveFirstAndKeepsTheWindowHidden)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(2));
    const QString path = filePath("unopened.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    const QStringList lines = fileLines(path);
    EXPECT_EQ(section(lines, QStringLiteral("[FAULT_2]")).size(), 11);
    EXPECT_FALSE(window.state().visible);

    // With the memory read already, the save's own reading costs its four
    // reads; each section looks its four main objects up as a reading does,
    // from the drive while connected.
    drive.clearAccessLog();
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    for (const auto& [index, subindex] : {std::pair{51, 1}, std::pair{51, 2}, std::pair{51, 4}, std::pair{51, 3}})
        EXPECT_EQ(readsOf(std::uint16_t(index), std::uint16_t(subindex)), 2u) << index << '.' << subindex;
}

// A fault the drive recorded while the window was hidden (its poll reads
// nothing then): the save's reading takes it, so the file's sections and the
// window, opened again, both hold it; a reading whose list went nowhere would
// leave both without it until the drive's next fault.
TEST_F(FaultSectionsTest, ASaveKeepsTheFaultsItsReadingFound)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(2));
    window.mnuFktFehlerspeicher_Click();
    ASSERT_EQ(window.state().history.size(), 2);
    EXPECT_TRUE(window.Form_QueryUnload(Logic::kUserClose, 0, 0, false));
    sim::FaultEntry fresh;
    fresh.number = 0x3210;
    fresh.faultClass = 2;
    fresh.time = 43425;
    recordFault(fresh);

    const QString path = filePath("fresh.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    EXPECT_FALSE(window.state().visible);
    const QStringList newest = section(fileLines(path), QStringLiteral("[FAULT_3]"));
    ASSERT_EQ(newest.size(), 11);
    EXPECT_EQ(newest[0], QStringLiteral("51,1,%1").arg(0x3210));
    window.mnuFktFehlerspeicher_Click();
    ASSERT_EQ(window.state().history.size(), 3);
    EXPECT_EQ(window.state().history[0].text, QStringLiteral("E3210: DC bus overvoltage"));
}

TEST_F(FaultSectionsTest, ADescriptionWithoutAMainValueWritesNoSectionAndTheFileStillLoads)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(2));
    window.mnuFktFehlerspeicher_Click();
    list.internNameListe.remove(QStringLiteral("ERRMEM_ERRTIME").toCaseFolded());
    const QString path = filePath("without.qrx");
    ASSERT_TRUE(loadSave.saveParameterFile(path));
    const QStringList lines = fileLines(path);
    EXPECT_EQ(lines.indexOf(QStringLiteral("[FAULT_1]")), -1);
    disconnect();
    EXPECT_TRUE(loadSave.loadParameterFile(path));
    EXPECT_TRUE(test.messages.shown.empty()) << test.messages.shown.front().text.toStdString();
}

// A file's error memory stays on display while the window is only hidden by
// its close box, and goes with the window's unload.
TEST_F(FaultSectionsTest, AFilesErrorMemoryStaysOnDisplayUntilTheWindowIsUnloaded)
{
    offlineServo();
    const QString path = fileWithSections(3);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(loadSave.loadParameterFile(path));
    for (const auto& shown : test.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_TRUE(window.state().visible);
    ASSERT_EQ(window.state().history.size(), 3);
    const Logic::State loaded = window.state();

    EXPECT_TRUE(window.Form_QueryUnload(Logic::kUserClose, 0, 0, false));
    EXPECT_FALSE(window.state().visible);
    window.mnuFktFehlerspeicher_Click();
    EXPECT_TRUE(window.state().visible);
    EXPECT_EQ(window.state().history, loaded.history);
    EXPECT_EQ(window.state().currentFaults, loaded.currentFaults);

    EXPECT_FALSE(window.Form_QueryUnload(Logic::kUnloadFromCode, 0, 0, false));
    window.mnuFktFehlerspeicher_Click();
    EXPECT_EQ(window.state().history, QList<Logic::HistoryRow>{Logic::HistoryRow{}});
}

// A file whose error memory holds a line that is no fault value line (an
// index beyond 16 bits, a value beyond 32 bits, no value, more after the
// value) opens with its
// parameters; its error memory keeps the entries before that section, and
// the reading says where it stopped.
TEST_F(FaultSectionsTest, AFileWithABadFaultLineOpensWithTheEntriesBeforeIt)
{
    offlineServo();
    struct Row {
        const char* line;
        const char* named;
    };
    const Row rows[] = {
        {"40000,2,3", "\"40000,2,3\""},
        {"51,2,4294967296", "\"51,2,4294967296\""},
        {"51,2,-2147483649", "\"51,2,-2147483649\""},
        {"51,2", "\"51,2\""},
        // More after the third number: no value line, whichever reading takes it.
        {"51,2,3,x", "\"51,2,3,x\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        const QString path = fileWithSections(3);
        ASSERT_FALSE(path.isEmpty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        const qsizetype second = bytes.indexOf("[FAULT_2]\r\n");
        ASSERT_GT(second, 0);
        bytes.replace(bytes.indexOf("51,2,3", second), 6, r.line);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        test.messages.shown.clear();

        // Opened (a file refused whole would open nothing, and say so).
        ASSERT_TRUE(loadSave.loadParameterFile(path));
        ASSERT_EQ(test.messages.shown.size(), 1u);
        const QString told = test.messages.shown[0].text;
        EXPECT_TRUE(told.startsWith(QStringLiteral("Error in Fehlerspeicher readFehlerspeicherDaten"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromLatin1(r.named))) << told.toStdString();
        ASSERT_EQ(window.state().history.size(), 1);
        EXPECT_EQ(window.state().history[0].position, QStringLiteral("last fault"));
    }
}

// The fault texts come from the program folder's errcodes.ini as it is when
// a file is loaded: a file loaded again after the texts changed shows the
// new ones, also when the texts file was rewritten in place at the same
// length and its write time put back.
TEST_F(FaultSectionsTest, AFileLoadedAgainShowsTheFaultTextsAsTheyAreNow)
{
    offlineServo();
    const QString texts = filePath("errcodes.ini");
    const auto writeTexts = [&texts](const QByteArray& text) {
        QFile file(texts);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("[Errortext]\r\nE1101=" + text + "\r\n") > 0;
    };
    // Into the same file (same inode), at the same length, its write time put
    // back; after the file system's clock moved on from the last change (it
    // ticks coarsely), so that the change is one a reader can tell.
    const QString probe = filePath("clock.probe");
    const auto changedAt = [](const QString& path) {
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return std::pair(status.st_ctim.tv_sec, status.st_ctim.tv_nsec);
    };
    const auto rewriteInPlace = [&texts, &probe, &changedAt](const QByteArray& text) {
        QElapsedTimer waited;
        waited.start();
        do {
            QFile touched(probe);
            if (!touched.open(QIODevice::WriteOnly | QIODevice::Truncate) || touched.write("t") != 1) return false;
        } while (changedAt(probe) <= changedAt(texts) && waited.elapsed() < 5000);
        struct stat before {};
        if (::stat(QFile::encodeName(texts).constData(), &before) != 0) return false;
        const int fd = ::open(QFile::encodeName(texts).constData(), O_WRONLY);
        if (fd < 0) return false;
        const QByteArray content = "[Errortext]\r\nE1101=" + text + "\r\n";
        const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
        ::close(fd);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        return written && content.size() == before.st_size &&
               ::utimensat(AT_FDCWD, QFile::encodeName(texts).constData(), times, 0) == 0;
    };
    const auto firstText = [this] {
        window.readFehlerspeicherDaten(manySections(1));
        window.QrxFehlerspeicherAnzeigen();
        return window.gShownErrList() && !window.gShownErrList()->FehlerListe.isEmpty()
                   ? window.gShownErrList()->FehlerListe[0].errText
                   : QString();
    };
    struct Row {
        const char* name;
        std::function<bool(const QByteArray&)> change;
        const char* before;
        const char* after;
    };
    const Row rows[] = {
        {"another text", writeTexts, "E1101: the first text", "E1101: a text written later"},
        {"in place, same length, same write time", rewriteInPlace, "E1101: text one", "E1101: text two"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(writeTexts(r.before));
        EXPECT_EQ(firstText(), QString::fromLatin1(r.before));
        ASSERT_TRUE(r.change(r.after));
        EXPECT_EQ(firstText(), QString::fromLatin1(r.after));
    }
    EXPECT_TRUE(test.messages.shown.empty());
}

TEST_F(FaultSectionsTest, SectionsAreTakenInOrderUntilANumberIsMissing)
{
    offlineServo();
    const QStringList entry = {"51,1,29953", "51,2,3", "51,4,43425", "51,3,26", "51,5,7", ""};
    const QStringList zero = {"51,1,0", "51,2,3", "51,4,43425", "51,3,26", ""};
    const auto withHead = [](const char* head, const QStringList& body) { return QStringList{head} + body; };
    struct Row {
        const char* name;
        QStringList lines;
        qsizetype entries;
        bool loaded;
    };
    const QList<Row> rows = {
        {"three in order", withHead("[FAULT_1]", entry) + withHead("[FAULT_2]", entry) + withHead("[FAULT_3]", entry), 3, true},
        {"a gap", withHead("[FAULT_1]", entry) + withHead("[FAULT_3]", entry), 1, true},
        {"no first", withHead("[FAULT_2]", entry) + withHead("[FAULT_3]", entry), 0, false},
        {"out of order", withHead("[FAULT_2]", entry) + withHead("[FAULT_1]", entry), 1, true},
        {"ten is not one", withHead("[FAULT_10]", entry), 0, false},
        {"a zero number", withHead("[FAULT_1]", zero) + withHead("[FAULT_2]", entry), 1, true},
    };
    // Each file read after the menu refresh cleared the mark, and after a
    // file with sections: a section read sets the mark, and nothing in the
    // reading clears it; the list is the file's own either way.
    for (const Row& r : rows) {
        for (const bool afterSections : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (afterSections ? ", after a file with sections" : ", mark cleared"));
            if (afterSections)
                window.readFehlerspeicherDaten(rows[0].lines);
            else
                window.dropFaultsFromFile();
            window.readFehlerspeicherDaten(r.lines);
            EXPECT_EQ(window.gFaultListFromFileLoaded(), r.loaded || afterSections);
            window.QrxFehlerspeicherAnzeigen();
            ASSERT_NE(window.gShownErrList(), nullptr);
            EXPECT_EQ(window.gShownErrList()->FehlerListe.size(), r.entries);
            EXPECT_TRUE(test.messages.shown.empty());
        }
    }
    // Shown twice, the list keeps its positions.
    window.readFehlerspeicherDaten(rows[0].lines);
    window.QrxFehlerspeicherAnzeigen();
    window.QrxFehlerspeicherAnzeigen();
    ASSERT_EQ(window.state().history.size(), 3);
    EXPECT_EQ(window.state().history[0].position, QStringLiteral("last fault"));
    EXPECT_EQ(window.state().history[2].position, QStringLiteral("last fault - 2"));
    ASSERT_NE(window.gShownErrList(), nullptr);
    ASSERT_EQ(window.gShownErrList()->FehlerListe.size(), 3);
    EXPECT_EQ(window.gShownErrList()->FehlerListe[0].errQual, QStringLiteral("0000001A"));
    EXPECT_EQ(window.gShownErrList()->FehlerListe[0].errDeviceStatus, QStringLiteral("      12:03:45-0000001A-3"));
}

TEST_F(FaultSectionsTest, AFileOfManySectionsReadsTheErrorCodesOnce)
{
    offlineServo();
    constexpr int kSections = 3000;
    window.readFehlerspeicherDaten(manySections(kSections));
    window.QrxFehlerspeicherAnzeigen();
    EXPECT_TRUE(test.messages.shown.empty());
    ASSERT_NE(window.gShownErrList(), nullptr);
    const auto& entries = window.gShownErrList()->FehlerListe;
    ASSERT_EQ(entries.size(), kSections);
    for (int k : {0, 1, 7, kSections - 1})
        EXPECT_EQ(entries[k].errText, Util::getErrorText(test.state, QStringLiteral("%1").arg(0x1100 + (k + 1) % 8, 0, 16)))
            << k;
    EXPECT_TRUE(entries[0].errText.startsWith(QStringLiteral("E1101: "))) << entries[0].errText.toStdString();
    // errcodes.ini, once for all entries.
    EXPECT_EQ(test.state.errorTextFiles.reads(), 1);
}

// A long file's reading lets the window's events run at a steady pace (its
// clock stepped here by the pace at every look): a timer due meanwhile
// comes while the sections are still being read, not only after them.
TEST_F(FaultSectionsTest, WindowEventsRunWhileTheSectionsAreRead)
{
    offlineServo();
    qint64 now = 0;
    sections.clock = [&now] { return now += Util::PacedEvents::kIntervalMilliseconds; };
    int duringTheReading = 0;
    int afterIt = 0;
    QTimer due;
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, [&] { ++(sections.gFileErrList ? afterIt : duringTheReading); });
    due.start(0);
    window.readFehlerspeicherDaten(manySections(3));
    Util::letEventsRun();
    EXPECT_EQ(duringTheReading, 1);
    EXPECT_EQ(afterIt, 0);
    ASSERT_NE(sections.gFileErrList, nullptr);
    EXPECT_EQ(sections.gFileErrList->FehlerListe.size(), 3);
}

// The parameters the sections set are told of their change once each, after
// the reading, however many lines name them.
TEST_F(FaultSectionsTest, EachParameterTheSectionsSetIsToldOnce)
{
    offlineServo();
    QHash<const parameter*, int> told;
    double numberWhenTold = 0;
    QObject::connect(&list.events(), &ParameterEvents::valueChanged, [&](const parameter* p) {
        ++told[p];
        if (p->Index == 51 && p->subindex == 1) numberWhenTold = p->wertGeraet;
    });
    window.readFehlerspeicherDaten(manySections(5));
    ASSERT_EQ(told.size(), 4);
    for (const auto& [index, subindex] : {std::pair{51, 1}, {51, 2}, {51, 3}, {51, 4}}) {
        const parameter* p = list.getParameter(static_cast<qint16>(index), static_cast<qint16>(subindex));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(told.value(p), 1) << index << "." << subindex;
    }
    EXPECT_EQ(numberWhenTold, 0x1100 + 5 % 8); // the last section's value, once all were read
}

// The section number is a 16-bit number: the one after 32767 overflows and
// ends the reading with the error box; the 32767 sections before stay.
TEST_F(FaultSectionsTest, TheSectionAfter32767OverflowsAndTheSectionsBeforeItStay)
{
    offlineServo();
    constexpr int kSections = 32770;
    window.readFehlerspeicherDaten(manySections(kSections));
    ASSERT_EQ(test.messages.shown.size(), 1u);
    const QString told = test.messages.shown[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Error in Fehlerspeicher readFehlerspeicherDaten"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Overflow"))) << told.toStdString();
    EXPECT_TRUE(window.gFaultListFromFileLoaded());
    const std::shared_ptr<ErrParaListe> read = sections.gFileErrList;
    ASSERT_NE(read, nullptr);
    const auto& entries = read->FehlerListe;
    ASSERT_EQ(entries.size(), 32767);
    EXPECT_EQ(entries.last().errNumberId, 32767);
    EXPECT_EQ(entries.last().errNumPos, QStringLiteral("32767"));
    EXPECT_EQ(read->getErrParameter(32767), &entries.last());
}

// A value line as the program writes it ("51,4,12") and the same numbers in
// any other form the reader takes (blanks, quotes, hexadecimal) read alike,
// down to the sign of a zero.
TEST_F(FaultSectionsTest, ValueLinesReadAlikeWhateverTheirForm)
{
    offlineServo();
    parameter* time = list.getParameter(51, 4);
    ASSERT_NE(time, nullptr);
    struct Row {
        const char* written;
        const char* other;
        double value;
    };
    const Row rows[] = {
        {"51,4,12", " 51 , 4 , 12 ", 12},
        {"051,00004,000000000000012", "\"51\",\"4\",\"12\"", 12},
        {"51,4,4294967295", "51,4,0xFFFFFFFF", 4294967295.0},
        {"51,4,-2147483648", "51,4, -2147483648", -2147483648.0},
        {"51,4,-0", "51,4,-0 ", -0.0},
    };
    for (const Row& r : rows) {
        for (const char* line : {r.written, r.other}) {
            SCOPED_TRACE(line);
            test.messages.shown.clear();
            time->wertGeraet = 7;
            window.readFehlerspeicherDaten(
                {"[FAULT_1]", "51,1,29953", "51,2,3", QString::fromLatin1(line), "51,3,2", ""});
            EXPECT_TRUE(test.messages.shown.empty());
            EXPECT_EQ(time->wertGeraet, r.value);
            EXPECT_EQ(std::signbit(time->wertGeraet), std::signbit(r.value));
            window.QrxFehlerspeicherAnzeigen();
            ASSERT_NE(window.gShownErrList(), nullptr);
            ASSERT_EQ(window.gShownErrList()->FehlerListe.size(), 1);
            EXPECT_EQ(window.gShownErrList()->FehlerListe[0].errTime,
                      Fehlerspeicher::runningTimeText(static_cast<quint32>(static_cast<qint64>(r.value))));
        }
    }
}

TEST_F(FaultSectionsTest, SectionsOfADescriptionWithFewerRecordedValuesReadWhole)
{
    offlineServo();
    // Ten value lines: six recorded values; the next section still counts.
    const QStringList lines = {"[FAULT_1]", "51,1,29953", "51,2,3", "51,4,1", "51,3,2", "51,5,1", "51,6,2",
                               "51,7,3",    "51,8,4",     "51,9,5", "51,10,6", "",      "[FAULT_2]", "51,1,12817",
                               "51,2,1",    "51,4,5",     "51,3,0", ""};
    window.readFehlerspeicherDaten(lines);
    window.QrxFehlerspeicherAnzeigen();
    EXPECT_TRUE(test.messages.shown.empty());
    ASSERT_NE(window.gShownErrList(), nullptr);
    ASSERT_EQ(window.gShownErrList()->FehlerListe.size(), 2);
    EXPECT_EQ(window.gShownErrList()->FehlerListe[0].errParZusLst.size(), 6);
    EXPECT_EQ(window.gShownErrList()->FehlerListe[1].errParZusLst.size(), 0);
}

TEST_F(FaultSectionsTest, ABadLineTakesNothingOfItsSectionAndKeepsTheSectionsBeforeIt)
{
    offlineServo();
    parameter* number = list.getParameterByName(QStringLiteral("ERRMEM_ERRNUM"));
    ASSERT_NE(number, nullptr);
    const QStringList good1 = {"[FAULT_1]", "51,1,29953", "51,2,3", "51,4,1", "51,3,2", ""};
    const QStringList good2 = {"[FAULT_2]", "51,1,12817", "51,2,1", "51,4,5", "51,3,0", ""};
    const QStringList bad2 = {"[FAULT_2]", "51,1,12817", "40000,2,1", "51,4,5", "51,3,0", ""};
    const QStringList bad1 = {"[FAULT_1]", "51,1,12817", "51,2,1", "51,4,5", "51,3,4294967296", ""};
    const QStringList good3 = {"[FAULT_3]", "51,1,8961", "51,2,1", "51,4,5", "51,3,0", ""};
    struct Row {
        const char* name;
        QStringList lines;
        const char* badLine;
        QList<quint32> numbers; // the entries kept
    };
    const QList<Row> rows = {
        {"in the second", good1 + bad2 + good3, "line 9", {29953}},
        {"in the third", good1 + good2 + QStringList{"[FAULT_3]", "51,1,8961", "51,99999,1", ""}, "line 15", {29953, 12817}},
        {"in the first", bad1 + good2, "line 5", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test.messages.shown.clear();
        number->wertUser = number->wertGeraet = 5;
        window.dropFaultsFromFile(); // the mark as the menu refresh leaves it
        window.readFehlerspeicherDaten(r.lines);
        ASSERT_EQ(test.messages.shown.size(), 1u);
        EXPECT_TRUE(test.messages.shown[0].text.startsWith(QStringLiteral("Error in Fehlerspeicher readFehlerspeicherDaten")));
        EXPECT_TRUE(test.messages.shown[0].text.contains(QString::fromLatin1(r.badLine)))
            << test.messages.shown[0].text.toStdString();
        EXPECT_EQ(window.gFaultListFromFileLoaded(), !r.numbers.isEmpty());
        // The list keeps the last good section's number; nothing of the bad one.
        EXPECT_EQ(number->wertGeraet, r.numbers.isEmpty() ? 5 : double(r.numbers.last()));
        window.QrxFehlerspeicherAnzeigen();
        ASSERT_NE(window.gShownErrList(), nullptr);
        const auto& entries = window.gShownErrList()->FehlerListe;
        ASSERT_EQ(entries.size(), r.numbers.size());
        for (qsizetype k = 0; k < entries.size(); ++k) EXPECT_EQ(entries[k].errNum, r.numbers[k]);
    }
}

} // namespace
} // namespace qoma::guitest
