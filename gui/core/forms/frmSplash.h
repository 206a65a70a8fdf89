#pragma once
// The borderless splash window of the start: the built-in picture, or the
// picture file "SplashTest.jpg" of the program folder at its own size when it
// can be read. A click, a key or the first tick of its timer closes it.
//
// It waits in its own loop rather than QDialog::exec: showing a splash window
// lets events run, so the timer or a click may close it before a dialog's
// loop would exist, and that loop would then wait for ever.

#include <QTimer>
#include <QWidget>

class QEventLoop;
class QLabel;

namespace qoma::gui {

struct AppState;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTimerMilliseconds = 4000;
    // Design sizes in twips.
    static constexpr int kWidth = 9585;
    static constexpr int kHeight = 7230;
    static constexpr char kPictureFile[] = "SplashTest.jpg";

    // Form_Load runs here.
    explicit frmSplash(const AppState& state, int timerMilliseconds = kTimerMilliseconds, QWidget* parent = nullptr);

    // Shows the window modally and returns once it has closed.
    void runModal();
    // Closes the window (Form_Unload), ending a modal wait.
    void unload();
    bool isUnloaded() const { return unloaded_; }

    QLabel* Image = nullptr;
    QLabel* Picture1 = nullptr;
    QTimer Timer1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    void closeEvent(QCloseEvent* event) override;

private:
    void loadPictureFile(const QString& programFolder);

    QEventLoop* loop_ = nullptr;
    bool unloaded_ = false;
};

} // namespace qoma::gui
