#pragma once
// The borderless progress window of connects and long loads: the thin form of
// ProgressLogic. It draws the logic's state (shown or hidden, bar value,
// product line), puts in its captions at each load and offers a Cancel button
// to whoever can end the work it shows.

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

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

    // Adds the Cancel button, which runs cancel when clicked.
    void offerCancel(std::function<void()> cancel);

    ProgressLogic& logic() { return logic_; }

    QLabel* lblProgress = nullptr;
    QLabel* lblProductCode = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void localize();

    ProgressLogic& logic_;
    const StringTable& strings_;
    std::function<void()> cancel_;
};

} // namespace qoma::gui
