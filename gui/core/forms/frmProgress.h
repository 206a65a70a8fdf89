#pragma once
// The borderless progress window of connects and long loads: the thin form of
// ProgressLogic. It draws the logic's state (shown or hidden, bar value,
// product line) and puts in its captions at each load; it has no button.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace qoma::gui {

class ProgressLogic;
class StringTable;

class frmProgress : public QWidget {
    Q_OBJECT
public:
    // Design size and place in twips.
    static constexpr int kWidth = 5850;
    static constexpr int kHeight = 2010;
    static constexpr int kLeft = 4005;
    static constexpr int kTop = 4005;

    frmProgress(ProgressLogic& logic, const StringTable& strings, QWidget* owner);
    ~frmProgress() override;

    ProgressLogic& logic() { return logic_; }

    QLabel* lblProgress = nullptr;
    QLabel* lblProductCode = nullptr;
    QProgressBar* progressBar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void localize();

    ProgressLogic& logic_;
    const StringTable& strings_;
};

} // namespace qoma::gui
