/*
 * Shows the error texts held by the logic object in a tool window and hands the Clear click and
 * the user's close back to it. The form hooks itself into the logic's onChange, and each call
 * redraws the list and the window's visibility from there, so the logic alone decides what is
 * shown and when.
 */
#include "paramwindow/frmAbortErrors.h"

#include "core/AppState.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

namespace qoma::gui {

namespace {

constexpr int kCaption = 2128;
constexpr int kClear = 2129;

} // namespace

frmAbortErrors::frmAbortErrors(AppState& state, AbortErrorsLogic& logic, QWidget* parent)
    : QWidget(parent, Qt::Tool), logic_(logic)
{
    setObjectName(QStringLiteral("frmAbortErrors"));
    setProperty(kTagProperty, QString::number(kCaption));
    errorList_ = new QListWidget(this);
    errorList_->setObjectName(QStringLiteral("ErrorList1"));
    errorList_->setStyleSheet(QStringLiteral("QListWidget { background: rgb(224,224,224); color: black; }"));
    clearButton_ = new QPushButton(this);
    clearButton_->setObjectName(QStringLiteral("ClearButton1"));
    clearButton_->setProperty(kTagProperty, QString::number(kClear));
    clearButton_->setGeometry(twipsToPixels(50), twipsToPixels(2460), twipsToPixels(975), twipsToPixels(300));
    localizeForm(*this, state.strings);
    resize(twipsToPixels(6000), twipsToPixels(2000));
    connect(clearButton_, &QPushButton::clicked, this, [this] { logic_.ClearButton1_Click(); });
    logic_.onChange = [this] { render(); };
    render();
}

frmAbortErrors::~frmAbortErrors()
{
    // The callback captures this form, while the logic is only referenced here and may live on; a
    // later change must not call into a destroyed window.
    logic_.onChange = nullptr;
}

void frmAbortErrors::placeAbove(const QRect& statusBox, int mainWidth)
{
    move(mainWidth - width() - twipsToPixels(200), statusBox.top() - height() - twipsToPixels(750));
}

void frmAbortErrors::render()
{
    // An unchanged list is left alone and keeps its scroll position. The last entry is read only
    // once both counts are equal and above zero, so last() is not called on an empty list.
    if (errorList_->count() != logic_.entries().size() ||
        (errorList_->count() > 0 && errorList_->item(errorList_->count() - 1)->text() != logic_.entries().last())) {
        errorList_->clear();
        errorList_->addItems(logic_.entries());
        // The newest entry scrolled into view, none left highlighted.
        if (errorList_->count() > 0) errorList_->scrollToItem(errorList_->item(errorList_->count() - 1));
        errorList_->clearSelection();
    }
    setVisible(logic_.visible);
}

void frmAbortErrors::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    errorList_->setGeometry(0, 0, qMax(0, width() - twipsToPixels(150)), qMax(0, height() - twipsToPixels(650)));
    // Only the height moves the button; its left edge stays as the constructor set it.
    clearButton_->move(clearButton_->x(), height() - twipsToPixels(720));
}

void frmAbortErrors::closeEvent(QCloseEvent* event)
{
    // True means the close is cancelled, and the window then stays under the control of the
    // logic's visible flag.
    if (logic_.Form_QueryUnload(true))
        event->ignore();
    else
        event->accept();
}

} // namespace qoma::gui
