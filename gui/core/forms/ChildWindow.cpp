#include "core/forms/ChildWindow.h"

#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace qoma::gui {

QMdiArea* childAreaOf(QWidget* owner)
{
    if (!owner) return nullptr;
    if (auto* area = qobject_cast<QMdiArea*>(owner)) return area;
    if (auto* main = qobject_cast<QMainWindow*>(owner)) return qobject_cast<QMdiArea*>(main->centralWidget());
    return nullptr;
}

void addChildWindow(QWidget* owner, QWidget& form, ChildBorder border)
{
    QMdiArea* area = childAreaOf(owner);
    if (!area) return;
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (border != ChildBorder::Fixed) flags |= Qt::WindowMinimizeButtonHint;
    if (border == ChildBorder::Sizable) flags |= Qt::WindowMaximizeButtonHint;
    const bool shown = form.isVisibleTo(owner);
    QMdiSubWindow* frame = area->addSubWindow(&form, flags);
    // The form's owner deletes the form; a close of the frame is the form's
    // to refuse or to turn into a hide.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    if (border != ChildBorder::Sizable) {
        // A fixed border: the frame takes the form's size and the user
        // cannot drag it; a form that grows (more rows) takes its frame along.
        if (form.minimumSize() != form.maximumSize()) form.setFixedSize(form.size());
        frame->layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
    frame->adjustSize();
    frame->setVisible(shown);
    QObject::connect(&form, &QObject::destroyed, frame, &QObject::deleteLater);
}

QWidget& frameOf(QWidget& form)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(form.parentWidget());
    return frame && frame->widget() == &form ? static_cast<QWidget&>(*frame) : form;
}

const QWidget& frameOf(const QWidget& form)
{
    return frameOf(const_cast<QWidget&>(form));
}

void setFrameVisible(QWidget& form, bool visible)
{
    QWidget& frame = frameOf(form);
    if (&frame != &form) form.setVisible(visible);
    frame.setVisible(visible);
}

void bringForward(QWidget& form)
{
    QWidget& frame = frameOf(form);
    if (&frame != &form) form.show();
    frame.showNormal();
    frame.raise();
    if (auto* child = qobject_cast<QMdiSubWindow*>(&frame); child && child->mdiArea())
        child->mdiArea()->setActiveSubWindow(child);
    else
        frame.activateWindow();
    form.setFocus();
}

} // namespace qoma::gui
