/*
 * Stacks two arrow buttons without gaps and passes each click to the stepped callback as +1 or -1.
 */
#include "core/forms/SpinButtons.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace qoma::gui {

SpinButtons::SpinButtons(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto arrow = [this, layout](Qt::ArrowType type, int steps) {
        auto* button = new QToolButton(this);
        button->setArrowType(type);
        // An arrow held down keeps clicking, so stepped runs once per repeat.
        button->setAutoRepeat(true);
        // Not a tab stop: the keyboard stays in the text box.
        button->setFocusPolicy(Qt::NoFocus);
        // The arrows' own size hints are ignored, so they fill whatever size the form gives the
        // widget.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(button);
        // stepped is looked up at click time: a form may set it after construction, and an empty
        // one does nothing.
        connect(button, &QToolButton::clicked, this, [this, steps] {
            if (stepped) stepped(steps);
        });
        return button;
    };
    up = arrow(Qt::UpArrow, 1);
    down = arrow(Qt::DownArrow, -1);
}

} // namespace qoma::gui
