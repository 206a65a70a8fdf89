#pragma once
// A file-dialog service that answers from a script and keeps every request.

#include "core/services/FileDialogService.h"

#include <QString>

#include <deque>
#include <vector>

namespace qoma::guitest {

class ScriptedFileDialogs : public gui::FileDialogService {
public:
    QString openFileName(const gui::FileDialogRequest& request) override { return answer(request, false); }
    QString saveFileName(const gui::FileDialogRequest& request) override { return answer(request, true); }

    struct Asked {
        gui::FileDialogRequest request;
        bool save = false;
    };
    // Answers in order; none left answers as a cancel (empty).
    std::deque<QString> answers;
    std::vector<Asked> asked;

private:
    QString answer(const gui::FileDialogRequest& request, bool save)
    {
        asked.push_back({request, save});
        if (answers.empty()) return {};
        QString path = answers.front();
        answers.pop_front();
        return path;
    }
};

} // namespace qoma::guitest
