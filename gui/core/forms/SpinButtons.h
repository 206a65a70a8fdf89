#pragma once
// A spin button bound to a text box: an up and a down arrow beside it. It
// holds no number of its own and leaves what is typed alone; each click is a
// step the form hands to its logic, which steps the box's text.

#include <QWidget>

#include <functional>

class QToolButton;

namespace qoma::gui {

class SpinButtons : public QWidget {
public:
    explicit SpinButtons(QWidget* parent);

    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    // +1 for the up arrow, -1 for the down arrow.
    std::function<void(int)> stepped;
};

} // namespace qoma::gui
