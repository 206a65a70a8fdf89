#pragma once
// The recording comment window (frmComment without its widgets): the comment
// of the current recording edited as text of at most 256 characters and kept
// in gScopeComment on one line, its line breaks escaped. Lost data mended: a
// window that was only hidden shows a comment loaded meanwhile, so OK never
// writes an older text, not shown again, over the file's comment.

#include <QString>

#include <functional>

namespace qoma::gui {

struct RecorderState;

class CommentLogic {
public:
    static constexpr int kMaxLength = 256;

    explicit CommentLogic(RecorderState& rec) : rec_(rec) {}

    // Form_Load and every showing: the box gets the stored comment unless
    // the user's own text of it is still the one stored.
    void show();
    void rtbEdit_Change(const QString& text) { text_ = text.left(kMaxLength); }
    // Takes the text into the comment and hides the window.
    void okButton_Click();
    void cancelButton_Click() { visible_ = false; }

    const QString& text() const { return text_; }
    bool visible() const { return visible_; }

private:
    RecorderState& rec_;
    QString text_;
    // The stored comment the box was filled from.
    QString takenFrom_;
    bool loaded_ = false;
    bool visible_ = false;
};

} // namespace qoma::gui
