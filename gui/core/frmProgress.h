#pragma once
// The borderless progress window of connects and long loads. Its bar value is
// Konst2 x Zahl / Base + Konst1, set through the public methods; a normal
// progress stops the main window's status poll while it runs and ends when the
// value reaches the bar's maximum or the set-up is complete, an IO progress
// only when the value reaches the maximum.
//
// It is "loaded" and "unloaded" like a form: the main window loads it hidden,
// the window unloads itself (hides and stops its timer) when the progress
// ends, and loading it again (load, or showing it) resets its terms. Calls
// that reach an unloaded window are ignored: a count that arrives after the
// end must not load the window again hidden and switch the status poll off
// with nothing left to switch it on.

#include <QWidget>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace qoma::gui {

struct AppState;

class frmProgress : public QWidget {
    Q_OBJECT
public:
    // Design size and place in twips.
    static constexpr int kWidth = 5850;
    static constexpr int kHeight = 2010;
    static constexpr int kLeft = 4005;
    static constexpr int kTop = 4005;

    frmProgress(AppState& state, QWidget* owner);

    // Form_Load: resets the terms, localises the captions and marks the
    // progress active. Showing an unloaded window loads it first.
    void load();
    void unload();
    bool isLoaded() const { return loaded_; }

    void SetProgressBase(qint32 lBase);
    void SetProgressZahl(qint32 lZahl);
    void SetProgressCount(qint32 lCount);
    void SetProgressSumCount(qint32 lSumCount);
    void SetProgressKonst1(qint32 lKonst1);
    void SetProgressKonst2(qint32 lKonst2);

    // The ProgressTimer handler.
    void ProgressTimer_Timer();

    qint32 Base() const { return base_; }
    qint32 Zahl() const { return zahl_; }
    qint32 Konst1() const { return konst1_; }
    qint32 Konst2() const { return konst2_; }

    QLabel* lblProgress = nullptr;
    QLabel* lblProductCode = nullptr;
    QProgressBar* progressBar = nullptr;
    QTimer ProgressTimer;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The bar value; throws GuiError when Konst2 x Zahl leaves 32 bits or Base is 0.
    qint32 barValue() const;
    void SetProgressBar();
    void SetIoInProgressBar();

    AppState& state_;
    bool loaded_ = false;
    qint32 base_ = 1;
    qint32 zahl_ = 0;
    qint32 konst1_ = 0;
    qint32 konst2_ = 0;
};

} // namespace qoma::gui
