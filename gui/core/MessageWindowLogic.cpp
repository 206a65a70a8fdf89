#include "core/MessageWindowLogic.h"

#include "core/AppState.h"
#include "core/NumberReading.h"
#include "core/PollTick.h"
#include "core/services/MainWindowServices.h"
#include "core/services/MessageService.h"

namespace qoma::gui {

MessageWindowLogic::MessageWindowLogic(AppState& state) : app_(state)
{
    app_.gMsgRelayOpen = true;
    state_.text = app_.gMsgRelayPrompt;
    state_.title = app_.gMsgRelayTitle;
    state_.question = app_.gMsgRelayMode == 1;
    QObject::connect(&Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
    const int testInterval = app_.gMainForm ? app_.gMainForm->TestConectTimer().interval() : 0;
    Timer1.setInterval(static_cast<int>(Util::roundHalfEven(testInterval / 2.0)));
    // A link without a connection test (node guarding off on CAN gives the
    // test an interval of 0) has none here either: at 0 a QTimer would fire
    // at every pass of the event loop.
    if (Timer1.interval() > 0) Timer1.start();
}

MessageWindowLogic::~MessageWindowLogic()
{
    closeRelay();
}

void MessageWindowLogic::Timer1_Timer()
{
    MainWindowServices* main = app_.gMainForm;
    if (!main || main->DummyFuncActive() || linkBusy(app_)) return;
    main->DoDummyRead();
}

void MessageWindowLogic::cmdOk_Click()
{
    finish(answer::kOk);
}

void MessageWindowLogic::cmdYes_Click()
{
    finish(answer::kYes);
}

void MessageWindowLogic::cmdNo_Click()
{
    finish(answer::kCancel);
}

void MessageWindowLogic::finish(int answer)
{
    if (!state_.open) return;
    closeRelay();
    Timer1_Timer();
    app_.gMsgRelayAnswer = answer;
    if (onClose) onClose();
}

void MessageWindowLogic::closeRequested()
{
    if (!state_.open) return;
    closeRelay();
    app_.gMsgRelayAnswer = answer::kCancel;
}

void MessageWindowLogic::closeRelay()
{
    if (!state_.open) return;
    state_.open = false;
    Timer1.stop();
    app_.gMsgRelayOpen = false;
}

} // namespace qoma::gui
