/*
 * Asks the user how to get a missing description file and returns the file name the logic settles
 * on. runModal() starts the logic and waits; button clicks go to the logic, whose onChange calls
 * draw(). When the state is no longer visible, draw() ends the modal loop.
 */
#include "core/forms/frmLoadGdb.h"

#include "core/AppState.h"
#include "core/forms/CentreOnOwner.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qoma::gui {

frmLoadGdb::frmLoadGdb(const AppState& state, LoadGdbLogic& logic, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), logic_(logic)
{
    setObjectName(QStringLiteral("frmLoadGdb"));
    setProperty(kTagProperty, 3730);
    setModal(true);
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    lblInfoText = new QLabel(this);
    QFont font = lblInfoText->font();
    font.setPointSizeF(9.75);
    lblInfoText->setFont(font);
    InetStatusText = new QPlainTextEdit(this);
    InetStatusText->setReadOnly(true);
    InetStatusText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = InetStatusText->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    InetStatusText->setPalette(palette);
    UseOtherCommand = new QPushButton(this);
    UseOtherCommand->setProperty(kTagProperty, QStringLiteral("3732"));
    UseInetCommand = new QPushButton(this);
    UseInetCommand->setProperty(kTagProperty, QStringLiteral("3733"));
    AbortCommand = new QPushButton(this);
    AbortCommand->setProperty(kTagProperty, QStringLiteral("3709"));
    UseOtherCommand->setObjectName(QStringLiteral("UseOtherCommand"));
    UseInetCommand->setObjectName(QStringLiteral("UseInetCommand"));
    AbortCommand->setObjectName(QStringLiteral("AbortCommand"));
    // No button is pressed by Enter unless it has the focus, since QDialog would otherwise choose
    // one as its default.
    for (QPushButton* button : {UseOtherCommand, UseInetCommand, AbortCommand}) button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(UseOtherCommand);
    buttons->addWidget(UseInetCommand);
    buttons->addWidget(AbortCommand);
    auto* column = new QVBoxLayout(this);
    column->addWidget(lblInfoText);
    column->addWidget(InetStatusText, 1);
    column->addLayout(buttons);

    localizeForm(*this, state.strings);
    logic_.onChange = [this] { draw(); };
    connect(UseOtherCommand, &QPushButton::clicked, this, [this] { logic_.UseOtherCommand_Click(); });
    connect(UseInetCommand, &QPushButton::clicked, this, [this] { logic_.UseInetCommand_Click(); });
    connect(AbortCommand, &QPushButton::clicked, this, [this] { logic_.AbortCommand_Click(); });
    // Takes over the state the logic already has, before any change is reported.
    draw();
}

// The logic's show() may already bring the window up through draw(). If the state is not visible
// afterwards, exec() must be skipped, as it would show the window and wait for an answer. The
// dialog's result code is not used; the file name comes from the logic.
QString frmLoadGdb::runModal()
{
    centreOnOwner(*this);
    logic_.show();
    if (logic_.state().visible) exec();
    return logic_.resultGdbFilename();
}

void frmLoadGdb::draw()
{
    const auto& s = logic_.state();
    lblInfoText->setText(s.infoText);
    // Rewriting the text resets the scroll position, so it is done for a changed log alone, which
    // then scrolls to its newest line.
    if (InetStatusText->toPlainText() != s.log) {
        InetStatusText->setPlainText(s.log);
        InetStatusText->verticalScrollBar()->setValue(InetStatusText->verticalScrollBar()->maximum());
    }
    // done() closes the window and ends exec() in runModal(); the empty reject() would do neither.
    if (!s.visible && isVisible()) done(0);
    else if (s.visible && !isVisible()) show();
}

} // namespace qoma::gui
