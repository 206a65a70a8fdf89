// Context help with the help files the program ships: connected to the
// simulated servo drive, F1 on each row of the parameter window opens the
// device manual at the row's bookmark, found by the name the grid shows in
// its first column; a row without one says so. Every shipped help index is
// keyed by those names for the sample description of its device.
#include "connection/SerialProgram.h"
#include "params/ParaListe.h"
#include "paramwindow/ParameterWindowLogic.h"
#include "support/ModalWindowAnswer.h"
#include "support/RecordingHelpViewer.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

const QString kShippedHelp = QStringLiteral(QOMA_PROGRAM_DIR "/help");

// One section of a shipped INI file: its keys (as written) and values.
QMap<QString, QString> iniSection(const QString& path, const QString& section)
{
    QMap<QString, QString> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return entries;
    bool inside = false;
    for (const QString& raw : QString::fromLatin1(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inside = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inside && !line.startsWith(u';') && equals > 0) entries.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return entries;
}

class ContextHelpProgram : public SerialDrive, public ::testing::Test {
protected:
    ContextHelpProgram() : program(options())
    {
        EXPECT_TRUE(installSampleFile(test.state.programFolder, kServoSample));
        // The help folder as the program ships it.
        const QString help = QDir(test.state.programFolder).filePath(QStringLiteral("help"));
        EXPECT_TRUE(QDir().mkpath(help));
        for (const QString& name : QDir(kShippedHelp).entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(QDir(kShippedHelp).filePath(name), QDir(help).filePath(name))) << name.toStdString();
    }

    Program::Options options()
    {
        Program::Options options = serialProgramOptions(test);
        options.helpViewer = &viewer;
        return options;
    }

    MainWindowLogic& connect()
    {
        storeSerialSettings(QStringLiteral("COM%1").arg(kRtuCom), QStringLiteral("115200"), QStringLiteral("E,8,1"),
                            QStringLiteral("1"), QStringLiteral("2"), verbser::kMultidrop);
        MainWindowLogic& main = program.loadMainWindow();
        ModalWindowAnswer dialog("frmVerbindSer", [](QWidget& window) {
            window.findChild<QPushButton*>(QStringLiteral("ConnectRS485Button"))->click();
        });
        main.mnuConnect_Click();
        return main;
    }

    TestState test;
    RecordingViewer viewer;
    Program program;
};

TEST_F(ContextHelpProgram, F1OnEachRowOpensTheManualAtItsBookmark)
{
    // Logged in as expert: the grid shows every parameter, those only the
    // expert sees too.
    test.state.gExpertMode = true;
    connect();
    ASSERT_EQ(test.state.gConnectionKind, connectionkind::kModbus);
    for (const auto& box : test.messages.shown) ADD_FAILURE() << box.text.toStdString();
    const QMap<QString, QString> bookmarks =
        iniSection(QDir(kShippedHelp).filePath(QStringLiteral("help_servo.ini")), QStringLiteral("Bookmark"));
    ASSERT_FALSE(bookmarks.isEmpty());

    ParameterWindowLogic& window = program.parameterWindow();
    window.tvwGruppen_NodeClick(ParameterTree::kAllNode);
    const ParameterTableModel& grid = window.model();
    ASSERT_GT(grid.rowCount(), 0);
    const QString manual = QDir(test.state.programFolder).filePath(QStringLiteral("help/servo_manual.pdf"));
    // Connected, the help system's messages come in the relayed message window.
    ModalWindowAnswer relayed("frmError", "cmdOk");
    QStringList found;
    bool unmarkedTried = false;
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QString name = grid.data(grid.index(row, ParameterTableModel::kName)).toString();
        SCOPED_TRACE(name.toStdString());
        const auto bookmark = bookmarks.constFind(name);
        // One row without a bookmark is enough to see it told.
        if (bookmark == bookmarks.constEnd() && unmarkedTried) continue;
        viewer.opened.clear();
        const int relayedBefore = relayed.answered;
        window.flexGrid_KeyDown_F1(row);
        for (const auto& box : test.messages.shown) ADD_FAILURE() << box.text.toStdString();
        if (bookmark == bookmarks.constEnd()) {
            unmarkedTried = true;
            EXPECT_TRUE(viewer.opened.empty());
            EXPECT_EQ(relayed.answered, relayedBefore + 1);
            EXPECT_EQ(test.state.gMsgRelayPrompt, test.state.str(3392) + QStringLiteral("\r\n\"") + name + u'"');
            continue;
        }
        found << name;
        EXPECT_EQ(relayed.answered, relayedBefore) << test.state.gMsgRelayPrompt.toStdString();
        const QString destination = bookmark->mid(bookmark->indexOf(u'#') + 1);
        ASSERT_EQ(viewer.opened.size(), 1u);
        EXPECT_EQ(viewer.opened[0], std::make_pair(manual, destination));
    }
    EXPECT_TRUE(unmarkedTried);
    // The bookmarked parameters the grid shows (the handshake object 1.10,
    // Toolaccess, is never shown there).
    found.sort();
    EXPECT_EQ(found.join(u',').toStdString(), "Accessexcl,Accesslevel,Prgnr");
}

// Each help index help.ini names is keyed by the grid's names of the shipped
// sample description of that program number, and each bookmark names a file.
TEST(ShippedHelp, EveryIndexIsKeyedByTheGridNamesOfItsSample)
{
    const QMap<QString, QString> devices =
        iniSection(QDir(kShippedHelp).filePath(QStringLiteral("help.ini")), QStringLiteral("HelpOnDevice"));
    ASSERT_FALSE(devices.isEmpty());
    for (auto device = devices.cbegin(); device != devices.cend(); ++device) {
        SCOPED_TRACE(device.key().toStdString());
        const QStringList samples =
            QDir(kSampleDatabase).entryList({QStringLiteral("qoma") + device.key() + QStringLiteral("_*.gdb")});
        ASSERT_FALSE(samples.isEmpty());
        const QMap<QString, QString> bookmarks = iniSection(
            QDir(kShippedHelp).filePath(QStringLiteral("help_") + device.value() + QStringLiteral(".ini")),
            QStringLiteral("Bookmark"));
        ASSERT_FALSE(bookmarks.isEmpty());
        for (const QString& sample : samples) {
            ParaListe list;
            ASSERT_TRUE(list.ladeGdbDatei(QDir(kSampleDatabase).filePath(sample))) << sample.toStdString();
            for (auto bookmark = bookmarks.cbegin(); bookmark != bookmarks.cend(); ++bookmark) {
                const parameter* p = list.getParameterByParamName(bookmark.key());
                ASSERT_NE(p, nullptr) << sample.toStdString() << ": " << bookmark.key().toStdString();
                EXPECT_EQ(p->ShortName, bookmark.key()) << "as the grid spells it";
                const qsizetype hash = bookmark.value().indexOf(u'#');
                ASSERT_GT(hash, 0) << bookmark.value().toStdString();
                EXPECT_TRUE(QFile::exists(QDir(kShippedHelp).filePath(bookmark.value().left(hash))));
            }
        }
    }
}

} // namespace
} // namespace qoma::guitest
