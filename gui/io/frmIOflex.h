#pragma once
// The flexible IO window's form: the headers of the digital and analogue
// tables, one row widget per row of the logic's state at its place, the
// warning beside them. The user's close hides the window (the logic asks
// about forced signals first).

#include "io/IoFlexLogic.h"
#include "io/IoRowWidgets.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace qoma::gui {

class frmIOflex : public QWidget {
public:
    frmIOflex(IoFlexLogic& logic, QWidget* owner = nullptr);

    QLabel* Picture1 = nullptr;
    QWidget* frameDig = nullptr;
    QWidget* frameAna = nullptr;
    QLabel* lblWarnung = nullptr;
    std::vector<DigIORowWidget*> digRows;
    std::vector<AnaIORowWidget*> anaRows;

    void render();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildRows();

    IoFlexLogic& logic_;
};

} // namespace qoma::gui
