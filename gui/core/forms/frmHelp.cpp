/*
 * Opens a PDF manual in its own window and jumps to the bookmark with a given title. Bookmark
 * model and view share one document, so a single load in showAt() serves both the search and the
 * display.
 */
#include "core/forms/frmHelp.h"

#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QVBoxLayout>

#include <optional>

namespace qoma::gui {
namespace {

// The first bookmark, depth first, whose title is the destination.
std::optional<QModelIndex> findBookmark(const QAbstractItemModel& model, const QModelIndex& parent,
                                        const QString& title)
{
    // A bookmark is tested before its children, and these before its next sibling, so a match
    // nested under the first chapter wins over a top-level one further down. The title must match
    // exactly, case included.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (model.data(index, int(QPdfBookmarkModel::Role::Title)).toString() == title) return index;
        if (auto inner = findBookmark(model, index, title)) return inner;
    }
    return std::nullopt;
}

} // namespace

frmHelp::frmHelp(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    document_ = new QPdfDocument(this);
    bookmarks_ = new QPdfBookmarkModel(this);
    bookmarks_->setDocument(document_);
    view_ = new QPdfView(this);
    view_->setDocument(document_);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(800, 900);
}

bool frmHelp::showAt(const QString& path, const QString& destination)
{
    // A document without pages counts as unreadable too. The failed file is closed and its name
    // cleared, so currentFile() is then empty.
    if (document_->load(path) != QPdfDocument::Error::None || document_->pageCount() < 1) {
        document_->close();
        file_.clear();
        return false;
    }
    file_ = path;
    setWindowTitle(path.section(u'/', -1));
    int page = 0;
    QPointF location;
    // An empty destination opens the first page even if some bookmark has an empty title. Pages
    // count from 0.
    if (const auto mark = findBookmark(*bookmarks_, QModelIndex(), destination); mark && !destination.isEmpty()) {
        page = bookmarks_->data(*mark, int(QPdfBookmarkModel::Role::Page)).toInt();
        location = bookmarks_->data(*mark, int(QPdfBookmarkModel::Role::Location)).toPointF();
    }
    view_->pageNavigator()->jump(page, location);
    // The window may already be open behind others, so it is also raised and activated.
    show();
    raise();
    activateWindow();
    return true;
}

int frmHelp::currentPage() const
{
    return view_->pageNavigator()->currentPage();
}

} // namespace qoma::gui
