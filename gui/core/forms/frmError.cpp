#include "core/forms/frmError.h"

#include "core/AppState.h"
#include "core/services/MessageService.h"
#include "core/NumberReading.h"
#include "core/forms/Twips.h"
#include "core/services/MainWindowServices.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace qoma::gui {

frmError::Layout frmError::layoutFor(QSize labelTwips, qint32 mode)
{
    Layout layout;
    const int w = kButtonWidth;
    const int h = kButtonHeight;
    const int minimum = mode == 1 ? 2 * w + kButtonGap : w;
    const int labelWidth = std::max(labelTwips.width(), minimum);
    const int labelHeight = labelTwips.height();
    const int width = 3 * kLabelLeft + labelWidth;
    layout.window = QSize(width, labelHeight + h + 3 * kLabelTop + kCaptionHeight);
    layout.label = QRect(kLabelLeft, kLabelTop, labelWidth, labelHeight);
    const int top = 2 * kLabelTop + labelHeight;
    if (mode == 1) {
        layout.yes = QPoint((width - 2 * w - kButtonGap) / 2, top);
        layout.no = QPoint(layout.yes.x() + w + kButtonGap, top);
    } else {
        layout.ok = QPoint((width - w) / 2, top);
    }
    return layout;
}

frmError::frmError(AppState& state, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state)
{
    setObjectName(QStringLiteral("frmError"));
    setModal(true);
    setWindowIcon(QApplication::windowIcon());
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdYes = new QPushButton(QStringLiteral("Yes"), this);
    cmdYes->setObjectName(QStringLiteral("cmdYes"));
    cmdNo = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    connect(cmdOk, &QPushButton::clicked, this, [this] { finish(answer::kOk); });
    connect(cmdYes, &QPushButton::clicked, this, [this] { finish(answer::kYes); });
    connect(cmdNo, &QPushButton::clicked, this, [this] { finish(answer::kCancel); });
    connect(&Timer1, &QTimer::timeout, this, &frmError::keepAliveRead);

    // Form_Load
    state_.gMsgRelayOpen = true;
    state_.msgRelayWindow = this;
    Label1->setText(state_.gMsgRelayPrompt);
    arrange();
    setWindowTitle(state_.gMsgRelayTitle);
    const int testInterval = state_.gMainForm ? state_.gMainForm->TestConectTimer().interval() : 0;
    Timer1.setInterval(static_cast<int>(Util::roundHalfEven(testInterval / 2.0)));
    Timer1.start();
}

frmError::~frmError()
{
    closeRelay();
}

void frmError::arrange()
{
    const bool question = state_.gMsgRelayMode == 1;
    Label1->adjustSize();
    const QSize label(pixelsToTwips(Label1->width()), pixelsToTwips(Label1->height()));
    layout_ = layoutFor(label, state_.gMsgRelayMode);
    const auto px = [](const QRect& r) {
        return QRect(twipsToPixels(r.x()), twipsToPixels(r.y()), twipsToPixels(r.width()), twipsToPixels(r.height()));
    };
    Label1->setGeometry(px(layout_.label));
    const QSize button(twipsToPixels(kButtonWidth), twipsToPixels(kButtonHeight));
    const auto place = [&](QPushButton* b, QPoint at, bool shown) {
        b->setGeometry(QRect(QPoint(twipsToPixels(at.x()), twipsToPixels(at.y())), button));
        b->setVisible(shown);
    };
    place(cmdOk, layout_.ok, !question);
    place(cmdYes, layout_.yes, question);
    place(cmdNo, layout_.no, question);
    (question ? cmdYes : cmdOk)->setDefault(true);
    setTabOrder(cmdYes, cmdNo);
    setFixedSize(twipsToPixels(layout_.window.width()), twipsToPixels(layout_.window.height() - kCaptionHeight));
    if (isVisible() && parentWidget()) {
        QRect frame = geometry();
        frame.moveCenter(parentWidget()->window()->geometry().center());
        move(frame.topLeft());
    }
}

void frmError::appendMessage(const QString& prompt)
{
    Label1->setText(Label1->text() + QStringLiteral("\n\n") + prompt);
    arrange();
}

void frmError::keepAliveRead()
{
    MainWindowServices* main = state_.gMainForm;
    if (!main || main->DummyFuncActive() || state_.gCommBusy) return;
    main->DoDummyRead();
}

void frmError::finish(int answer)
{
    if (closed_) return;
    closeRelay();
    keepAliveRead();
    state_.gMsgRelayAnswer = answer;
    accept();
}

void frmError::reject()
{
    if (!closed_) {
        closeRelay();
        state_.gMsgRelayAnswer = answer::kCancel;
    }
    QDialog::reject();
}

void frmError::closeRelay()
{
    if (closed_) return;
    closed_ = true;
    Timer1.stop();
    state_.gMsgRelayOpen = false;
    if (state_.msgRelayWindow == this) state_.msgRelayWindow = nullptr;
}

} // namespace qoma::gui
