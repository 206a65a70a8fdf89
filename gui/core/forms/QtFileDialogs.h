#pragma once
// The program's file dialogs: Qt's, over the owner the function gives.

#include "core/services/FileDialogs.h"

#include <functional>

class QWidget;

namespace qoma::gui {

class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}
    QString getOpenFileName(const QString& folder, const QString& fileName, const QStringList& filters) override;

private:
    std::function<QWidget*()> owner_;
};

} // namespace qoma::gui
