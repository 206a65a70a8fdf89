// The help system: a device's help index file found through help.ini, help on
// a parameter, the device, its extension and the software, each failure as
// its message; names that would leave the help folder are refused.
#include "core/HelpSystem.h"
#include "core/SettingsKeys.h"
#include "core/services/HelpViewer.h"
#include "support/TestSettings.h"
#include "support/RecordingHelpViewer.h"
#include "support/TestState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;
using qoma::guitest::TestSettings;

using qoma::guitest::RecordingViewer;

// Each test gets a small help folder below the program folder, with the index files and two
// stand-alone manuals. The viewer only records what it is asked to open, so tests compare file and
// destination without showing anything.
class Help : public testing::Test {
protected:
    Help()
    {
        // Settings are kept outside the fixture, so a manual's name set by one test would
        // otherwise still be there in the next.
        TestSettings::clear();
        // The folder has to exist before the first put, since opening a QFile for writing does not
        // create missing folders.
        QDir(folder()).mkpath(QStringLiteral("help"));
        // Device 123 leads to help_12.ini, 21249 names an index that is never written, and 7
        // points out of the help folder in both sections.
        put("help.ini", "[HelpOnDevice]\r\n001230=12\r\n212490=missing\r\n000070=../escape\r\n"
                        "[HelpOnDeviceExtention]\r\n001230=ext.pdf\r\n000070=../ext.pdf\r\n");
        // A bookmark reads as file, "#", destination. The entries cover a good one, one without
        // "#", one outside the folder and one with nothing after the "#".
        put("help_12.ini", "[Filename]\r\nName=device.pdf\r\n[Bookmark]\r\nKP=device.pdf#Gain\r\n"
                           "NOHASH=device.pdf\r\nOUT=../device.pdf#Gain\r\nEMPTYDEST=device.pdf#\r\n");
        put("device.pdf", "%PDF");
        put("ext.pdf", "%PDF");
    }
    // ASSERT_TRUE needs a function returning void, which is why the files are written here and not
    // directly in the constructor.
    void put(const char* name, const QByteArray& text)
    {
        QFile file(QDir(helpFolder()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const QString& folder() const { return test.state.programFolder; }
    QString helpFolder() const { return QDir(folder()).filePath(QStringLiteral("help")); }
    QString inHelp(const char* name) const { return QDir(helpFolder()).filePath(QString::fromLatin1(name)); }
    QString lastMessage() const { return test.messages.shown.empty() ? QString() : test.messages.shown.back().text; }

    // The order of these members matters: help is built from the state and the viewer, so both
    // must be declared before it.
    qoma::guitest::TestState test;
    RecordingViewer viewer;
    HelpSystem help{test.state, viewer};
};

TEST_F(Help, DeviceHelpFilesFollowTheProgramNumber)
{
    // The key is the number filled up to five digits with a "0" added: 123 becomes 00123 and then
    // 001230, the form used in help.ini.
    EXPECT_EQ(HelpSystem::programKey(123), "001230");
    help.initDeviceHelp(123);
    EXPECT_EQ(help.deviceHelpFile(), inHelp("help_12.ini"));
    EXPECT_EQ(help.deviceExtHelpFile(), inHelp("ext.pdf"));
    // The three fail for different reasons: a missing index, a path leading outside, no entry at
    // all. As 123 was loaded first, the empty results also show that the former device's files are
    // forgotten.
    for (quint32 other : {21249u, 7u, 999u}) {
        help.initDeviceHelp(other);
        EXPECT_TRUE(help.deviceHelpFile().isEmpty()) << other;
        EXPECT_TRUE(help.deviceExtHelpFile().isEmpty()) << other;
    }
}

TEST_F(Help, ParameterHelpGoesToTheBookmarksDestination)
{
    help.showParameterHelp(QStringLiteral("KP"));
    EXPECT_EQ(lastMessage(), "Helpfile not found!");
    EXPECT_EQ(test.messages.shown.back().title, "ERROR");

    help.initDeviceHelp(123);
    help.showParameterHelp(QStringLiteral("KP"));
    ASSERT_EQ(viewer.opened.size(), 1u);
    EXPECT_EQ(viewer.opened[0], std::make_pair(inHelp("device.pdf"), QStringLiteral("Gain")));

    help.showParameterHelp(QStringLiteral("UNKNOWN"));
    EXPECT_EQ(lastMessage(), "Help on parameter not available!\r\n\"UNKNOWN\"");

    // No "#" names no file; a file outside the help folder is refused.
    for (const char* refused : {"NOHASH", "OUT"}) {
        // Without clearing, the message left by the first name could satisfy the check for the
        // second.
        test.messages.shown.clear();
        help.showParameterHelp(QString::fromLatin1(refused));
        EXPECT_EQ(lastMessage(), "Problems with helpfile occured!") << refused;
    }
    EXPECT_EQ(viewer.opened.size(), 1u);

    // An empty destination still reaches the viewer, so the message here comes from the viewer's
    // false answer and not from a check of the name.
    viewer.answer = false;
    help.showParameterHelp(QStringLiteral("EMPTYDEST"));
    EXPECT_EQ(viewer.opened.back(), std::make_pair(inHelp("device.pdf"), QString()));
    EXPECT_EQ(lastMessage(), "Problems with helpfile occured!");
}

TEST_F(Help, DeviceExtensionAndSoftwareManuals)
{
    help.helpOnDevice(QStringLiteral("Name"));
    EXPECT_EQ(lastMessage(), "Helpfile not found!");
    help.helpOnDeviceExtention();
    EXPECT_EQ(lastMessage(), "Helpfile not found!");
    EXPECT_TRUE(viewer.opened.empty());

    help.initDeviceHelp(123);
    help.helpOnDevice(QStringLiteral("Name"));
    help.helpOnDeviceExtention();
    TestSettings::set(qoma::gui::settings::kHelpOnSoftware, QStringLiteral("software.pdf"));
    help.helpOnSoftware();
    ASSERT_EQ(viewer.opened.size(), 3u);
    EXPECT_EQ(viewer.opened[0].first, inHelp("device.pdf"));
    EXPECT_EQ(viewer.opened[1].first, inHelp("ext.pdf"));
    // Resolved against the program folder, whatever the current folder.
    EXPECT_EQ(viewer.opened[2].first, inHelp("software.pdf"));

    // Without the setting no manual is known, though one lies in the folder.
    TestSettings::clear();
    help.helpOnSoftware();
    EXPECT_EQ(viewer.opened.size(), 3u);
    EXPECT_EQ(lastMessage(), "Helpfile not found!");

    // A refused path gives a different message from a missing setting, and the unchanged count of
    // 3 shows it never reached the viewer.
    TestSettings::set(qoma::gui::settings::kHelpOnSoftware, QStringLiteral("../../etc/passwd"));
    help.helpOnSoftware();
    EXPECT_EQ(viewer.opened.size(), 3u);
    EXPECT_EQ(lastMessage(), "Problems with helpfile occured!");
}

} // namespace
