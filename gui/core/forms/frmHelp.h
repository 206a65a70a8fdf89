#pragma once
// The program's PDF window for the help manuals (Qt PDF): opens a manual and
// goes to the bookmark whose title is the named destination asked for; a
// destination the manual does not name opens its first page.

#include <QString>
#include <QWidget>

class QPdfBookmarkModel;
class QPdfDocument;
class QPdfView;

namespace qoma::gui {

class frmHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* owner = nullptr);

    // False when the file cannot be read as a PDF document.
    bool showAt(const QString& path, const QString& destination);

    int currentPage() const;
    QString currentFile() const { return file_; }

private:
    QPdfDocument* document_ = nullptr;
    QPdfBookmarkModel* bookmarks_ = nullptr;
    QPdfView* view_ = nullptr;
    QString file_;
};

} // namespace qoma::gui
