#pragma once
// The parameter error list window's logic (frmAbortErrors without its
// widgets): error texts, newest last, at most 101 after an append; Clear
// empties the list and the main window's error panel. Nothing in the program
// opens the window: the main window's own error list does its job.

#include <QStringList>

#include <functional>

namespace qoma::gui {

class AbortErrorsLogic {
public:
    static constexpr int kMaxKept = 100;

    void AddError(const QString& text);
    void ClearButton1_Click();
    // The user's own close hides the window; true when the close is cancelled.
    bool Form_QueryUnload(bool byUser);

    const QStringList& entries() const { return entries_; }
    bool visible = false;
    // The main window's clearAbortErrorDisplay.
    std::function<void()> clearAbortErrorDisplay;
    std::function<void()> onChange;

private:
    void changed();
    QStringList entries_;
};

} // namespace qoma::gui
