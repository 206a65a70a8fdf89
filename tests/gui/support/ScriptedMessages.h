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
        if (whileShown) {
            const ShownMessage current = shown.back(); // the hook may show more
            whileShown(current);
        }
        if (answers.empty()) return buttons == gui::MessageButtons::Ok ? gui::answer::kOk : gui::answer::kCancel;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Runs while a box is open, before it is answered: what timers and the
    // link do behind a modal box.
    std::function<void(const ShownMessage&)> whileShown;
    std::deque<int> answers;
    std::vector<ShownMessage> shown;
};

} // namespace qoma::guitest
