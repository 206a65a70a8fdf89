/*
 * Shows the progress of a load in a small frameless window that follows the logic's state. The
 * logic calls onLoad to have the captions set and onChange to have bar, texts and visibility
 * redrawn. If the window is shown from outside while the logic is not loaded, showEvent() starts
 * the logic, so both ways end in the same state.
 */
#include "core/forms/frmProgress.h"

#include "core/ProgressLogic.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

namespace qoma::gui {

frmProgress::frmProgress(ProgressLogic& logic, const StringTable& strings, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), logic_(logic), strings_(strings)
{
    setObjectName(QStringLiteral("frmProgress"));
    setGeometry(twipsToPixels(kLeft), twipsToPixels(kTop), twipsToPixels(kWidth), twipsToPixels(kHeight));
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("Picture1"));
    QIcon icon = QApplication::windowIcon();
    // An application without an icon of its own gets the style's computer symbol, so the picture
    // is not left blank.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    picture->setPixmap(icon.pixmap(32, 32));

    lblProgress = new QLabel(QStringLiteral("Loading..."), frame);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setProperty(kTagProperty, QString::number(str::kLoadingConfiguration));
    lblProductCode = new QLabel(frame);
    lblProductCode->setObjectName(QStringLiteral("lblProductCode"));
    QFont bold = lblProductCode->font();
    bold.setBold(true);
    lblProductCode->setFont(bold);
    progressBar = new QProgressBar(frame);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(ProgressLogic::kBarMinimum, ProgressLogic::kBarMaximum);
    progressBar->setTextVisible(false);
    QPalette palette = progressBar->palette();
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0xFF));
    progressBar->setPalette(palette);

    // The product text takes the whole width under the first text, on two
    // lines when it is longer.
    lblProductCode->setWordWrap(true);
    auto* top = new QGridLayout;
    top->setObjectName(QStringLiteral("topRow"));
    // The picture spans both text rows, and the stretch on column 1 gives the remaining width to
    // the texts.
    top->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    top->addWidget(lblProgress, 0, 1);
    top->addWidget(lblProductCode, 1, 1);
    top->setColumnStretch(1, 1);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(twipsToPixels(240), twipsToPixels(240), twipsToPixels(240), twipsToPixels(240));
    inner->addLayout(top);
    // The stretch takes up the spare height and keeps the bar at the lower edge.
    inner->addStretch(1);
    inner->addWidget(progressBar);

    logic_.onLoad = [this] { localize(); };
    logic_.onChange = [this] { render(); };
    // The logic may have a state before this window exists, so it is drawn at once.
    render();
}

// The logic is held by reference and can outlive the window, so its callbacks to this window must
// be removed here.
frmProgress::~frmProgress()
{
    logic_.onLoad = nullptr;
    logic_.onChange = nullptr;
}

void frmProgress::localize()
{
    localizeForm(*this, strings_);
}

// Qt already counts the window as visible at this point, so a render() set off by the logic with a
// visible state does not call setVisible() again.
void frmProgress::showEvent(QShowEvent* event)
{
    // Showing an unloaded window loads it first.
    if (!logic_.isLoaded()) logic_.show();
    QWidget::showEvent(event);
}

void frmProgress::render()
{
    const ProgressLogic::State& s = logic_.state();
    progressBar->setValue(s.barValue);
    lblProductCode->setText(s.productCode);
    // Without a text of its own in the state, the label keeps the caption it has, such as the one
    // from localize().
    if (s.progressText) lblProgress->setText(*s.progressText);
    // Compared first, so a change in the bar alone does not touch the window's visibility.
    if (s.visible != isVisible()) setVisible(s.visible);
}

} // namespace qoma::gui
