#pragma once
// The curve table window's form: the table over CurveTableModel, Close and
// Copy; Ctrl+C copies the selected cells.

#include "recordwindow/CurveTableModel.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QTableView;

namespace qoma::gui {

struct AppState;

class frmAufzTabelle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 8400;
    static constexpr int kHeight = 5325;
    // Its place in the main window's area.
    static constexpr int kLeft = 45;
    static constexpr int kTop = 435;
    static inline const QString kCaption = QStringLiteral("Aufzeichnung Tabelle");

    frmAufzTabelle(AppState& state, CurveTableModel& model, QWidget* parent = nullptr);

    QTableView* flxTabelle = nullptr;
    QPushButton* buttonClose = nullptr;
    QPushButton* buttonCopy = nullptr;

    // The close button unloads the window: its owner does it.
    std::function<void()> unload;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Headings wrapped at their blanks, within the heading's two lines; a
    // column whose longest word is wider than it grows to show it.
    void fitHeadings();

    CurveTableModel& model_;
};

} // namespace qoma::gui
