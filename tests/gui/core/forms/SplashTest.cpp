// The splash window: its built-in picture or the program folder's picture
// file, and what closes it.
#include "core/forms/frmSplash.h"
#include "support/Artefacts.h"
#include "support/TestState.h"
#include "core/MainModul.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;

// Far beyond the limit below (1000 seconds against 20), so in tests using it the splash can't be
// closed by its own timer and a pass is due to the click or key.
constexpr int kLongTimer = 1'000'000;
constexpr int kLimitMilliseconds = 20000;

class Splash : public testing::Test {
protected:
    Splash()
    {
        // Done before a test builds its splash, because the window takes its texts from this
        // state.
        setProgramTexts(t.state);
    }

    // Runs the splash modally; act does something to it once it runs. False
    // when the splash was still open at the limit.
    bool runModal(frmSplash& splash, const std::function<void()>& act)
    {
        bool closedByLimit = false;
        // Both timers are queued before runModal, which blocks: the first acts once the event loop
        // runs, the second ends a splash that nothing closed.
        QTimer::singleShot(0, &splash, act);
        QTimer::singleShot(kLimitMilliseconds, &splash, [&] {
            closedByLimit = true;
            splash.unload();
        });
        splash.runModal();
        // The limit's unload() leaves the splash unloaded too, so the flag is needed to tell a
        // real close from one forced at the limit.
        return splash.isUnloaded() && !closedByLimit;
    }

    qoma::guitest::TestState t;
};

TEST_F(Splash, BuiltInPictureAtTheDesignSize)
{
    frmSplash splash(t.state, kLongTimer);
    EXPECT_EQ(splash.size(), QSize(639, 482));
    EXPECT_EQ(splash.Image->size(), QSize(640, 480));
    EXPECT_FALSE(splash.Picture1->isVisibleTo(&splash));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.Timer1.interval(), kLongTimer);
    EXPECT_FALSE(qoma::guitest::saveArtefact(splash, QStringLiteral("frmSplash")).isEmpty());
}

TEST_F(Splash, PictureFileOfTheProgramFolderSetsTheSize)
{
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // ASSERT, because without the file the splash would fall back to its built-in picture and the
    // size checks would mislead.
    ASSERT_TRUE(picture.save(QString::fromStdString(t.programFile("SplashTest.jpg").string()), "JPG"));
    frmSplash splash(t.state, kLongTimer);
    EXPECT_EQ(splash.size(), QSize(320, 200));
    EXPECT_TRUE(splash.Picture1->isVisibleTo(&splash));
    EXPECT_EQ(splash.Picture1->geometry(), QRect(0, 0, 320, 200));
}

TEST_F(Splash, UnreadablePictureFileIsIgnored)
{
    qoma::testing::writeText(t.programFile("SplashTest.jpg"), "not a picture");
    frmSplash splash(t.state, kLongTimer);
    // The file exists but is no image, so the size is the built-in 639 x 482 again, as without a
    // file.
    EXPECT_EQ(splash.size(), QSize(639, 482));
    EXPECT_FALSE(splash.Picture1->isVisibleTo(&splash));
}

TEST_F(Splash, ClosedByAClickOnThePictureOrTheWindow)
{
    frmSplash onPicture(t.state, kLongTimer);
    EXPECT_TRUE(runModal(onPicture, [&] { QTest::mouseClick(onPicture.Image, Qt::LeftButton); }));
    frmSplash onWindow(t.state, kLongTimer);
    // The click goes straight to the window widget, not to the picture, so this covers the
    // window's own handler.
    EXPECT_TRUE(runModal(onWindow, [&] { QTest::mouseClick(&onWindow, Qt::LeftButton, {}, QPoint(5, 5)); }));
}

TEST_F(Splash, ClosedByAnyKey)
{
    frmSplash splash(t.state, kLongTimer);
    EXPECT_TRUE(runModal(splash, [&] { QTest::keyClick(&splash, Qt::Key_A); }));
}

TEST_F(Splash, ClosedByItsTimer)
{
    // One millisecond and an empty action: only the splash's timer is left to close it before the
    // limit.
    frmSplash splash(t.state, 1);
    EXPECT_TRUE(runModal(splash, [] {}));
}

} // namespace
