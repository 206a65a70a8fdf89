#pragma once
// A message service that answers from a script and keeps every box it was
// asked to show.

#include "core/services/MessageService.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace qoma::guitest {

struct ShownMessage {
    gui::MessageIcon icon;
    QString title;
    QString text;
    gui::MessageButtons buttons;
};

class ScriptedMessages : public gui::MessageService {
public:
    int show(gui::MessageIcon icon, const QString& title, const QString& text, gui::MessageButtons buttons) override
    {
        shown.push_back({icon, title, text, buttons});
        // A copy: what runs behind the box may show another.
        if (whileShown) whileShown(ShownMessage(shown.back()));
        if (answers.empty()) return buttons == gui::MessageButtons::Ok ? gui::answer::kOk : gui::answer::kCancel;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<int> answers;
    std::vector<ShownMessage> shown;
    // Runs while a box is open: what timers do behind a modal box.
    std::function<void(const ShownMessage&)> whileShown;
};

} // namespace qoma::guitest
