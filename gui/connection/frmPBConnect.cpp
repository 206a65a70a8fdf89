/*
 * Builds a fixed-size window whose text box shows column heads and discards the trace lines handed
 * to it.
 */
#include "connection/frmPBConnect.h"

#include "core/forms/LocalizeForm.h"
#include "core/forms/Twips.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qoma::gui {

frmPBConnect::frmPBConnect(const StringTable& strings, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPBConnect"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // A fixed single border: the size it was designed at.
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The heads are aligned with spaces, which needs a fixed-pitch font.
    Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text1->setPlainText(QString::fromLatin1(kHeads));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Text1);
    // The string table is used just here and not kept.
    localizeForm(*this, strings);
}

// The parameter is unnamed because the text is dropped; Text1 keeps its heads.
void frmPBConnect::PutStr(const QString&) {}

} // namespace qoma::gui
