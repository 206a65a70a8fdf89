#pragma once
// The PROFIBUS-DP telegram trace window "PBDP-Comunication": a child window
// of the main window with one multi-line text that holds the trace's column
// heads. Its PutStr takes one trace line and does nothing with it; nothing
// in the program shows the window.

#include <QWidget>

class QPlainTextEdit;

namespace qoma::gui {

class StringTable;

class frmPBConnect : public QWidget {
    Q_OBJECT
public:
    // Design size in twips.
    static constexpr int kWidth = 6000;
    static constexpr int kHeight = 4000;
    static constexpr char kCaption[] = "PBDP-Comunication";
    static constexpr char kHeads[] = "DIR   PKE  SIX   IDX  D0  D1  D2  D3\r\n";

    frmPBConnect(const StringTable& strings, QWidget* parent = nullptr);

    // One trace line: it has no effect.
    void PutStr(const QString& text);

    QPlainTextEdit* Text1 = nullptr;
};

} // namespace qoma::gui
