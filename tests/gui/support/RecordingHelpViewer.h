#pragma once
// A help viewer double: keeps every manual and destination it was asked to
// show and answers as set.

#include "core/services/HelpViewer.h"

#include <QString>

#include <utility>
#include <vector>

namespace qoma::guitest {

class RecordingViewer : public gui::HelpViewer {
public:
    bool open(const QString& path, const QString& destination) override
    {
        opened.emplace_back(path, destination);
        return answer;
    }
    void closeWindows() override { ++closed; }
    std::vector<std::pair<QString, QString>> opened;
    bool answer = true;
    int closed = 0;
};

} // namespace qoma::guitest
