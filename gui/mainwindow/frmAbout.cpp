/*
 * Builds the about box in one pass: the texts are worked out first, then the child widgets are
 * made from them and laid out in a grid. The state is read only during construction, so an open
 * box does not follow later changes. The dialog owns every child as its Qt parent; the label and
 * button members are plain pointers that must not outlive it.
 */
#include "mainwindow/frmAbout.h"

#include "core/forms/SplashPicture.h"
#include "core/forms/Twips.h"
#include "mainwindow/AboutTexts.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace qoma::gui {

frmAbout::frmAbout(const AppState& state, const QString& componentVersion, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    const AboutTexts texts = aboutTexts(state, componentVersion);
    setWindowTitle(texts.caption);
    // 7170 by 2805 twips make 478 by 187 pixels at 96 dpi. The size does not follow the content,
    // so longer texts must still fit.
    setFixedSize(twipsToPixels(kWidthTwips), twipsToPixels(kHeightTwips));

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(renderProgramIcon().pixmap(48, 48));
    lblTitle = new QLabel(texts.title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // A copy of the label's font keeps its family; the changes show only once setFont hands it
    // back.
    QFont bold = lblTitle->font();
    bold.setPointSizeF(13.5);
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblVersion = new QLabel(texts.version, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersionNexolink = new QLabel(texts.componentVersion, this);
    lblVersionNexolink->setObjectName(QStringLiteral("lblVersionNexolink"));
    lblDescription = new QLabel(texts.description, this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    // The width is fixed, so a long description has to break into lines.
    lblDescription->setWordWrap(true);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    // The icon spans rows 0 to 2, beside the title and both versions.
    grid->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblVersionNexolink, 2, 1);
    grid->addWidget(lblDescription, 3, 1);
    grid->addWidget(line, 4, 0, 1, 2);
    grid->addWidget(cmdOK, 5, 1, Qt::AlignRight);
}

} // namespace qoma::gui
