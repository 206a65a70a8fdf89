/*
 * Draws the state of an update run and passes the button and close requests to the logic. Each
 * onChange from the logic leads to draw(), which brings log, bar, list and visibility into line
 * with the state. Closing goes through closeEvent(), where the logic may refuse.
 */
#include "core/forms/frmGdbActual.h"

#include "core/AppState.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/NoEscape.h"
#include "core/forms/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qoma::gui {

frmGdbActual::frmGdbActual(const AppState& state, GdbActualLogic& logic, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), logic_(logic)
{
    setObjectName(QStringLiteral("frmGdbActual"));
    setProperty(kTagProperty, 3734);
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    Label1 = new QLabel(this);
    Label1->setProperty(kTagProperty, 3735);
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setReadOnly(true);
    QPalette palette = txtStatus->palette();
    // The read-only log takes the window's own background, so it does not look like an input
    // field.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    txtStatus->setPalette(palette);
    progbarGdbAct = new QProgressBar(this);
    progbarGdbAct->setRange(0, 100);
    QPalette blue = progbarGdbAct->palette();
    blue.setColor(QPalette::Highlight, Qt::blue);
    progbarGdbAct->setPalette(blue);
    listboxGdbAct = new QListWidget(this);
    cmdButton = new QPushButton(this);
    cmdButton->setObjectName(QStringLiteral("cmdButton"));
    cmdButton->setProperty(kTagProperty, QStringLiteral("3709"));
    // Without this, Enter in the dialog could press the button and cancel a run.
    cmdButton->setAutoDefault(false);

    auto* column = new QVBoxLayout(this);
    column->addWidget(Label1);
    column->addWidget(txtStatus, 2);
    column->addWidget(progbarGdbAct);
    column->addWidget(listboxGdbAct, 1);
    column->addWidget(cmdButton);

    localizeForm(*this, state.strings);
    logic_.onChange = [this] { draw(); };
    logic_.close = [this] { close(); };
    connect(cmdButton, &QPushButton::clicked, this, [this] { logic_.cmdButton_Click(); });
}

// Going through close() puts the question to the logic in closeEvent(). That handler does not call
// the base one, which would call reject() again.
void frmGdbActual::reject()
{
    close();
}

void frmGdbActual::closeEvent(QCloseEvent* event)
{
    if (logic_.Form_QueryUnload()) event->accept();
    else event->ignore();
}

void frmGdbActual::draw()
{
    const auto& s = logic_.state();
    // An unchanged log is left alone, so the user's scroll position survives a redraw; a new text
    // scrolls to its end.
    if (txtStatus->toPlainText() != s.log) {
        txtStatus->setPlainText(s.log);
        txtStatus->verticalScrollBar()->setValue(txtStatus->verticalScrollBar()->maximum());
    }
    progbarGdbAct->setValue(s.bar);
    // The row count decides on a refill: with 3 rows shown and 4 names stored, the list is cleared
    // and filled with the 4.
    if (listboxGdbAct->count() != s.stored.size()) {
        listboxGdbAct->clear();
        listboxGdbAct->addItems(s.stored);
    }
    // Acts when window and state disagree, so repeated changes do not show the window anew.
    if (!s.visible && isVisible()) hide();
    else if (s.visible && !isVisible()) show();
}

void frmGdbActual::keyPressEvent(QKeyEvent* event)
{
    if (!takeEscape(event)) QDialog::keyPressEvent(event);
}

} // namespace qoma::gui
