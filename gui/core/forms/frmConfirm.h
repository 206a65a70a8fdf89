#pragma once
// The safety confirmation window, the thin form of ConfirmLogic: a white
// panel with the warning, the instructions and the Close button that takes
// Alt+F. Its texts come from the string table at each showing.

#include "core/ConfirmLogic.h"
#include "core/services/SafetyConfirmation.h"

#include <functional>

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace qoma::gui {

struct AppState;

class frmConfirm : public QDialog {
    Q_OBJECT
public:
    // Design size in twips.
    static constexpr int kWidth = 7095;
    static constexpr int kHeight = 8775;
    static constexpr int kPointCount = 6;

    frmConfirm(const AppState& state, ConfirmLogic& logic, QWidget* owner = nullptr);

    // Writes the texts, shows the window modally; bConfirm as answered.
    bool runModal();

    QLabel* lblWarning = nullptr;
    QLabel* lblTextBold1 = nullptr;
    QLabel* lblTextStart = nullptr;
    std::array<QLabel*, kPointCount> lblTextPunkt{};
    QLabel* lblTextBold2 = nullptr;
    QLabel* lblTextEnde = nullptr;
    QPushButton* closeButton = nullptr;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void writeTexts();
    void draw();

    const AppState& app_;
    ConfirmLogic& logic_;
};

// The safety confirmation as the program asks for it: a fresh window over
// the owner the function gives at each showing.
class ConfirmWindow : public SafetyConfirmation {
public:
    ConfirmWindow(const AppState& state, std::function<QWidget*()> owner) : state_(state), owner_(std::move(owner)) {}
    bool confirmSafety() override;

private:
    const AppState& state_;
    std::function<QWidget*()> owner_;
    ConfirmLogic logic_;
};

} // namespace qoma::gui
