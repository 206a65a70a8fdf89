/*
 * Shows a start picture in a frameless window and waits until something dismisses it. The
 * constructor does the whole set-up and starts the timer, so the time already runs before runModal
 * is called. The timer, a click, a key and a window close all end in unload; its unloaded_ flag
 * turns later calls into no-ops and makes runModal return at once. runModal and unload share
 * loop_, which is set only while the wait runs.
 */
#include "core/forms/frmSplash.h"

#include "core/AppState.h"
#include "core/forms/SplashPicture.h"
#include "core/forms/Twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace qoma::gui {

frmSplash::frmSplash(const AppState& state, int timerMilliseconds, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowModality(Qt::ApplicationModal);
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    // The design window is a little taller than its picture; the strip below
    // takes the picture's dark edge colour.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x11, 0x5E, 0x74));
    setPalette(palette);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    const QPixmap builtIn = renderSplashPicture(state.gProgramTitle, state.gProgramVersion);
    Image->setPixmap(builtIn);
    Image->setGeometry(QRect(QPoint(0, 0), builtIn.size()));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->hide();

    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::unload);

    // Must come before the centring below, because a picture that loads resizes the window.
    loadPictureFile(state.programFolder);

    if (QScreen* screen = this->screen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Timer1.start(timerMilliseconds);
}

void frmSplash::loadPictureFile(const QString& programFolder)
{
    const QString path = QDir(programFolder).filePath(QString::fromLatin1(kPictureFile));
    // Usually there is none: a reader would still load the image plugins to
    // find one that takes the name.
    if (!QFileInfo::exists(path)) return;
    QImageReader reader(path);
    // Applies the orientation stored in the file, so that picture.size() is the size as displayed.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) return;
    Picture1->setPixmap(QPixmap::fromImage(picture));
    Picture1->setGeometry(QRect(QPoint(0, 0), picture.size()));
    Picture1->show();
    Picture1->raise();
    resize(picture.size());
}

void frmSplash::runModal()
{
    if (unloaded_) return;
    show();
    // An unload during show() found loop_ null and stopped the timer, so nothing would be left to
    // end the loop.
    if (unloaded_) return;
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop lives on this stack frame; a later unload must not reach it.
    loop_ = nullptr;
}

void frmSplash::unload()
{
    if (unloaded_) return;
    // Set first, so that a call coming back in while the window hides returns at once.
    unloaded_ = true;
    Timer1.stop();
    hide();
    if (loop_) loop_->quit();
}

void frmSplash::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    unload();
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    unload();
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    event->accept();
    unload();
}

} // namespace qoma::gui
