// The program's PDF help window on the sample manuals: it opens a manual at
// the bookmark named by the destination and refuses what is no manual.
#include "core/forms/HelpViewerWindow.h"
#include "core/forms/frmHelp.h"
#include "support/Artefacts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Qt PDF keeps allocations of its PDF engine for the process's life, and its
// view registers a scroller gesture that Qt never frees; neither is ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\nleak:QScroller::grabGesture\n";
}

namespace {

using namespace qoma::gui;

const QString kManual = QStringLiteral(QOMA_PROGRAM_DIR "/help/servo_manual.pdf");

TEST(HelpWindow, OpensTheManualAtTheNamedBookmark)
{
    frmHelp window;
    ASSERT_TRUE(window.showAt(kManual, QStringLiteral("MAND_ACCESSEXCL")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.currentPage(), 2);
    qoma::guitest::saveArtefact(window, QStringLiteral("frmHelp"));
    ASSERT_TRUE(window.showAt(kManual, QStringLiteral("Startup0")));
    EXPECT_EQ(window.currentPage(), 0);
    ASSERT_TRUE(window.showAt(kManual, QStringLiteral("MAND_TOOLACCESS")));
    EXPECT_EQ(window.currentPage(), 3);
    ASSERT_TRUE(window.showAt(kManual, QStringLiteral("MAND_PRGNR")));
    EXPECT_EQ(window.currentPage(), 4);
    // A destination the manual does not name: its first page.
    ASSERT_TRUE(window.showAt(kManual, QStringLiteral("NoSuchPlace")));
    EXPECT_EQ(window.currentPage(), 0);
}

TEST(HelpWindow, RefusesWhatIsNoManual)
{
    QTemporaryDir dir;
    const QString broken = QDir(dir.path()).filePath(QStringLiteral("broken.pdf"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 nothing more");
    file.close();
    frmHelp window;
    EXPECT_FALSE(window.showAt(broken, QStringLiteral("x")));
    EXPECT_FALSE(window.showAt(QDir(dir.path()).filePath(QStringLiteral("none.pdf")), QString()));
    const auto viewer = makeHelpViewer(nullptr);
    EXPECT_FALSE(viewer->open(QDir(dir.path()).filePath(QStringLiteral("none.pdf")), QString()));
    EXPECT_TRUE(viewer->open(kManual, QStringLiteral("MAND_ACCESSLEVEL")));
}

} // namespace
