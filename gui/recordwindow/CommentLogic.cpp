#include "recordwindow/CommentLogic.h"

#include "core/DeviceConfigFiles.h"
#include "recorder/RecorderState.h"

namespace qoma::gui {

void CommentLogic::show()
{
    // A comment loaded or cleared since the box was filled replaces its text.
    if (!loaded_ || rec_.gScopeComment != takenFrom_) {
        text_ = Util::unescapeCrLf(rec_.gScopeComment).left(kMaxLength);
        takenFrom_ = rec_.gScopeComment;
        loaded_ = true;
    }
    visible_ = true;
}

void CommentLogic::okButton_Click()
{
    rec_.gScopeComment = Util::escapeCrLf(text_);
    takenFrom_ = rec_.gScopeComment;
    visible_ = false;
}

} // namespace qoma::gui
