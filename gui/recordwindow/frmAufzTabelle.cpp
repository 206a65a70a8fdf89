#include "recordwindow/frmAufzTabelle.h"

#include "core/AppState.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace qoma::gui {
namespace {

// The grid's design width (twips) and the columns it was laid out for.
constexpr int kGridWidth = 6465;
constexpr int kDesignColumns = 5;

} // namespace

frmAufzTabelle::frmAufzTabelle(AppState& state, CurveTableModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("frmAufzTabelle"));
    // The window keeps its design caption; its buttons are localised.
    setWindowTitle(kCaption);
    // The table takes the room the window gets (a maximised window too); the
    // buttons keep their size beside it.
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    flxTabelle = new QTableView(this);
    flxTabelle->setObjectName(QStringLiteral("flxTabelle"));
    flxTabelle->setMinimumSize(twipsToPixels(3000), twipsToPixels(2000));
    flxTabelle->setModel(&model_);
    flxTabelle->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The grid has no column of row numbers, its first column is the time;
    // the design's five columns (the time and four channels) share its width
    // beside the scroll bar.
    flxTabelle->verticalHeader()->hide();
    const int room = twipsToPixels(kGridWidth) - 2 * flxTabelle->frameWidth() -
                     flxTabelle->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, flxTabelle);
    flxTabelle->horizontalHeader()->setDefaultSectionSize(room / kDesignColumns);
    // A heading (a signal's name and its unit) wraps at its blanks rather
    // than lose its ends beyond the column's edges.
    flxTabelle->horizontalHeader()->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    flxTabelle->verticalHeader()->setDefaultSectionSize(20);
    flxTabelle->installEventFilter(this);
    buttonClose = new QPushButton(QStringLiteral("Close"), this);
    buttonClose->setObjectName(QStringLiteral("buttonClose"));
    buttonClose->setProperty(kTagProperty, QStringLiteral("1003"));
    buttonClose->setFixedSize(twipsToPixels(1335), twipsToPixels(495));
    // A picture and no caption; the name tells a screen reader what it does.
    buttonCopy = new QPushButton(this);
    buttonCopy->setObjectName(QStringLiteral("buttonCopy"));
    buttonCopy->setAccessibleName(QStringLiteral("Copy"));
    buttonCopy->setFixedSize(twipsToPixels(1095), twipsToPixels(855));
    buttonCopy->setIcon(QIcon(QStringLiteral(":/pictures/CopyTable.svg")));
    buttonCopy->setIconSize(buttonCopy->size() * 3 / 4);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(twipsToPixels(120), twipsToPixels(240), twipsToPixels(120), twipsToPixels(120));
    layout->setHorizontalSpacing(twipsToPixels(255));
    layout->addWidget(flxTabelle, 0, 0, 3, 1);
    layout->addWidget(buttonClose, 0, 1, Qt::AlignTop | Qt::AlignHCenter);
    layout->setRowMinimumHeight(1, twipsToPixels(1000));
    layout->addWidget(buttonCopy, 2, 1, Qt::AlignTop | Qt::AlignHCenter);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
    localizeForm(*this, state.strings);
    connect(buttonClose, &QPushButton::clicked, this, [this] {
        if (unload) unload();
    });
    connect(buttonCopy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(model_.copyAll()); });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { fitHeadings(); });
    connect(&model_, &QAbstractItemModel::headerDataChanged, this, [this] { fitHeadings(); });
    fitHeadings();
}

void frmAufzTabelle::fitHeadings()
{
    QHeaderView* header = flxTabelle->horizontalHeader();
    const QFontMetrics metrics(header->font());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int height = 2 * metrics.lineSpacing();
    for (int column = 0; column < model_.columnCount(); ++column) {
        const QString text = model_.headerData(column, Qt::Horizontal).toString();
        int widest = 0;
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        if (widest + 2 * margin > header->sectionSize(column)) header->resizeSection(column, widest + 2 * margin);
        const QRect lines = metrics.boundingRect(QRect(0, 0, header->sectionSize(column) - 2 * margin, 10000),
                                                 Qt::AlignCenter | Qt::TextWordWrap, text);
        height = std::max(height, lines.height());
    }
    header->setMinimumHeight(height + 2 * margin);
}

bool frmAufzTabelle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flxTabelle && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
            const QModelIndexList selected = flxTabelle->selectionModel()->selectedIndexes();
            if (!selected.isEmpty()) {
                int top = selected.first().row(), bottom = top, left = selected.first().column(), right = left;
                for (const QModelIndex& index : selected) {
                    top = std::min(top, index.row());
                    bottom = std::max(bottom, index.row());
                    left = std::min(left, index.column());
                    right = std::max(right, index.column());
                }
                QApplication::clipboard()->setText(model_.copySelection(top, left, bottom, right));
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qoma::gui
