#pragma once
// The about box: the program icon, title, version, the component's version
// and a line on what the program does; OK (Enter and Esc) closes it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace qoma::gui {

struct AppState;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 7170;
    static constexpr int kHeightTwips = 2805;

    frmAbout(const AppState& state, const QString& componentVersion, QWidget* owner);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblVersionNexolink = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace qoma::gui
