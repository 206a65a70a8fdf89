/*
 * Builds the recording window from widgets placed at fixed positions in twips and ties them to
 * RecordWindowLogic, which holds the state. User events go to the logic's handlers, the logic
 * calls onChange, and render() writes its state back into the widgets. Geometry takes its own
 * path: resizeEvent() and resizeScope() run layoutWindow(), which measures the window, has
 * layoutSettled() decide and applies the result. The toolbar and the three tabs have to be built
 * before connectEvents() and the first render(), as both use their widgets unchecked.
 */
#include "recordwindow/frmAufzeichnung.h"

#include "core/AppState.h"
#include "core/forms/LocalizeForm.h"
#include "core/forms/TabStripFocus.h"
#include "core/forms/Twips.h"
#include "core/forms/TypedComboText.h"
#include "recordwindow/QCustomPlotChart.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace qoma::gui {

namespace {

constexpr int kToolbarTwips = 630;
constexpr int kChartTop = 600;
// The strip reaches from 6630 to 8430 twips and the tab frames from 7000 to 8470, so a frame
// covers all but the strip's top 370 twips. The frames are created after the strip and therefore
// lie above it.
constexpr int kTabStripTop = 6630;
constexpr int kTabStripWidth = 9735;
constexpr int kTabStripHeight = 1800;
constexpr int kFrameTop = 7000;
constexpr int kFrameHeight = 1470;

// The toolbar buttons' short texts, in index order; the tool tips come from
// the string table by the number before each.
const std::array<std::pair<int, const char16_t*>, kToolbarButtons> kButtons = {{
    {2350, u"\u25B6"}, {2351, u"\u25A0"}, {2352, u"+"},      {2353, u"\u2212"},  {2354, u"\u2195"},
    {2363, u"\u2B1A"}, {2355, u"C1"},     {2356, u"C1\u2234"}, {2357, u"C2"},     {2358, u"C2\u2234"},
    {2359, u"\u21BB"}, {2364, u"\u21C5"}, {2360, u"\u25A6"},  {2365, u"\u270E"},  {2361, u"\u2630"},
    {2362, u"Prn"},
}};

// Red is in the lowest byte, then green, then blue: 0x0000FF gives pure red and 0xFF0000 pure
// blue. The highest byte is ignored.
QColor fromBgr(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

template <typename W>
W* place(W* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    return widget;
}

QLabel* label(QWidget* parent, int tag, int left, int top, int width, int height = 255)
{
    auto* l = place(new QLabel(parent), left, top, width, height);
    // Tag 0 means no tag: labelUnitAmp, labelUnitOffset and lblTuneHinweis are made that way,
    // because render() supplies their text.
    if (tag > 0) l->setProperty(kTagProperty, tag);
    return l;
}

QLineEdit* field(QWidget* parent, const char* name, int left, int top, int width = 1095)
{
    auto* edit = place(new QLineEdit(QStringLiteral("0"), parent), left, top, width, 315);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QComboBox* combo(QWidget* parent, const char* name, bool editable, int left, int top, int width)
{
    auto* box = place(new QComboBox(parent), left, top, width, 315);
    box->setObjectName(QString::fromLatin1(name));
    // Only an editable box has a line edit; for the others lineEdit() is null. drawCombo() checks
    // for this, while connectEvents() relies on cbSignale and cbTrigger being editable.
    box->setEditable(editable);
    if (editable) keepTypedText(*box);
    return box;
}

// Brings a box to the state's entries, choice and text, in that order, and touches only what
// differs. Each step can disturb the later ones: refilling moves the choice, and choosing rewrites
// the edit text.
void drawCombo(QComboBox& box, const ComboControl& combo)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    // An unchanged list is left alone, since clear() would drop the current choice at every
    // redraw.
    if (items != combo.items) {
        box.clear();
        box.addItems(combo.items);
    }
    if (!box.isEditable()) {
        box.setCurrentIndex(combo.index);
        // A box that cannot be edited has no place for free text, so with no entry chosen (index
        // below 0) the state's text is shown as the placeholder.
        if (combo.index < 0) box.setPlaceholderText(combo.text);
        return;
    }
    // Choosing puts the entry's text into the edit (no entry empties it) and
    // the cursor after it: so only a changed choice is made, and a text that
    // stays keeps the cursor and selection the user's keys gave it. The poll
    // redraws every second and the trigger box at every key, while the user
    // types.
    QLineEdit& edit = *box.lineEdit();
    if (box.currentIndex() != combo.index) {
        const QString text = edit.text();
        const int cursor = edit.cursorPosition();
        const int selectionStart = edit.selectionStart();
        const int selectionLength = edit.selectionLength();
        box.setCurrentIndex(combo.index);
        // The old text is put back only if the state still holds it; if not, the user's text is
        // out of date and setEditText() below writes the state's. setText() leaves the cursor at
        // the end, hence the restoring that follows.
        if (text == combo.text && edit.text() != text) {
            edit.setText(text);
            // selectionStart() is -1 without a selection. A cursor at the selection's start means
            // it was made from right to left, which a negative length reproduces: in "abcdef" with
            // "cd" selected backwards, start and cursor are 2 and the length is 2, so
            // setSelection(4, -2) selects the same letters and ends with the cursor at 2.
            if (selectionStart < 0)
                edit.setCursorPosition(cursor);
            else if (cursor == selectionStart)
                edit.setSelection(selectionStart + selectionLength, -selectionLength);
            else
                edit.setSelection(selectionStart, selectionLength);
        }
    }
    if (edit.text() != combo.text) box.setEditText(combo.text);
}

// setText() clears the selection and the undo history and moves the cursor to the end, so a field
// that already shows the text is not written. Otherwise a redraw after each typed key would throw
// the cursor out of the middle of a number.
void drawText(QLineEdit& edit, const QString& text)
{
    if (edit.text() != text) edit.setText(text);
}

} // namespace

// The chart must not be null; it becomes a child of this window and is deleted with it. The logic
// is only referred to and has to outlive the window, because the destructor still writes to it.
frmAufzeichnung::frmAufzeichnung(AppState& state, RecordWindowLogic& logic, QCustomPlotChart* chart, QWidget* parent)
    : QWidget(parent), state_(state), logic_(logic)
{
    setObjectName(QStringLiteral("frmAufzeichnung"));
    setProperty(kTagProperty, 2381);
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    setAutoFillBackground(true);

    buildToolbar();
    iPlotX1 = chart;
    iPlotX1->setParent(this);
    place(iPlotX1, 0, kChartTop, 18405, 6000);

    progressFrame = place(new QFrame(this), 3360, 3000, 4455, 855);
    progressFrame->setObjectName(QStringLiteral("progressFrame"));
    progressFrame->setAutoFillBackground(true);
    progressBar = place(new QProgressBar(progressFrame), 360, 360, 3855, 255);
    progressBar->setRange(0, 100);
    // The percentage in white, readable on the blue part and on the dark groove alike.
    progressBar->setStyleSheet(QStringLiteral("QProgressBar { color: white; background: #505050; border: 1px solid "
                                              "#303030; text-align: center; } QProgressBar::chunk { background: #0000FF; }"));

    Frame1 = place(new QFrame(this), 9360, 0, 1935, 570);
    labelFSCStatus = place(new QLabel(Frame1), 120, 120, 1695, 330);
    labelFSCStatus->setObjectName(QStringLiteral("labelFSCStatus"));
    labelFSCStatus->setAutoFillBackground(true);
    labelFSCStatus->setAlignment(Qt::AlignCenter);

    tabStrip = place(new QTabBar(this), 0, kTabStripTop, kTabStripWidth, kTabStripHeight);
    tabStrip->setObjectName(QStringLiteral("tabStrip"));
    keepFocusOnTabStrip(*tabStrip);
    tabStrip->setExpanding(false);
    tabStrip->setDrawBase(true);
    // The tabs start without text and get it from render(). The three frames share one place, and
    // the state's frameVisible decides which of them is seen.
    for (int i = 0; i < 3; ++i) {
        tabStrip->addTab(QString());
        tabFrame[i] = place(new QFrame(this), 0, kFrameTop, kTabStripWidth, kFrameHeight);
        tabFrame[i]->setObjectName(QStringLiteral("tabFrame%1").arg(i));
        tabFrame[i]->setFrameShape(QFrame::StyledPanel);
        tabFrame[i]->setAutoFillBackground(true);
    }
    buildRecordingTab();
    buildTriggerTab();
    buildTuneTab();
    // Later children lie above earlier ones, and the tab frames were made after the progress box.
    // Raising it once everything is built keeps it on top, also over the chart, whose area it
    // stands in.
    progressFrame->raise();

    // Needs the tagged widgets to exist, so it follows the build steps. It also precedes render(),
    // so that captions held in the state, such as labelVal1, replace the ones given by tag and not
    // the other way round.
    localizeForm(*this, state.strings);
    connectEvents();
    logic_.onChange = [this] { render(); };
    render();
}

frmAufzeichnung::~frmAufzeichnung()
{
    // The callback captured this window; left in place, the next change in the logic would draw
    // into destroyed widgets.
    logic_.onChange = nullptr;
}

void frmAufzeichnung::buildToolbar()
{
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setGeometry(0, 0, twipsToPixels(9300), twipsToPixels(kToolbarTwips));
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Toolbar->setStyleSheet(QStringLiteral("QToolButton { min-width: 22px; padding: 1px 3px; }"));
    Toolbar->installEventFilter(this);
    for (int i = 0; i < kToolbarButtons; ++i) {
        QAction* action = Toolbar->addAction(QString::fromUtf16(kButtons[i].second));
        action->setToolTip(QString::number(kButtons[i].first));
        action->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        buttons_[i] = action;
        // A press on a button is delivered to the button's own widget and not to the toolbar, so
        // each one is watched too; eventFilter() accepts both the toolbar and its children.
        if (QWidget* w = Toolbar->widgetForAction(action)) w->installEventFilter(this);
    }
}

void frmAufzeichnung::buildRecordingTab()
{
    QFrame* f = tabFrame[0];
    labelSingnal = label(f, 2283, 120, 60, 1500);
    listSignale = place(new QListWidget(f), 120, 300, 2895, 1095);
    listSignale->setObjectName(QStringLiteral("listSignale"));
    lblLoeschHinweis = label(f, 2373, 3120, 780, 3300, 600);
    lblLoeschHinweis->setWordWrap(true);
    labelAvailable = label(f, 2284, 3120, 60, 2000);
    cbSignale = combo(f, "cbSignale", true, 3120, 300, 3000);
    labelTimebase = label(f, 2285, 6480, 60, 1500);
    cbTimebase = combo(f, "cbTimebase", false, 6480, 300, 1500);
    // inputs_ collects the widgets that render() enables or disables together through
    // inputsEnabled. An input left out of it stays usable while the others are locked; labels are
    // not entered.
    inputs_ << listSignale << cbSignale << cbTimebase;
}

void frmAufzeichnung::buildTriggerTab()
{
    QFrame* f = tabFrame[1];
    labelTrigger = label(f, 2288, 120, 60, 1500);
    cbTrigger = combo(f, "cbTrigger", true, 120, 300, 2600);
    Command1 = place(new QPushButton(f), 120, 720, 1200, 360);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setProperty(kTagProperty, QStringLiteral("2320"));
    labelSlope = label(f, 2289, 2880, 60, 1500);
    cbSlope = combo(f, "cbSlope", false, 2880, 300, 2000);
    labelVal = label(f, 2292, 5040, 60, 1200);
    labelVal1 = label(f, 2290, 5040, 340, 900);
    txtVal1 = field(f, "txtVal1", 5940, 300);
    labelUnitVal1 = label(f, 2293, 7080, 340, 600);
    labelVal2 = label(f, 2291, 5040, 740, 900);
    txtVal2 = field(f, "txtVal2", 5940, 700);
    labelUnitVal2 = label(f, 2294, 7080, 740, 600);
    labelDelay = label(f, 2295, 7740, 60, 1900);
    labelTime = label(f, 2296, 7740, 340, 600);
    txtDelay = field(f, "txtDelay", 8340, 300, 800);
    lblUnitDelay = label(f, 2297, 9180, 340, 400);
    lblFilter = label(f, 2298, 7740, 740, 700);
    txtFilter = field(f, "txtFilter", 8340, 700, 800);
    inputs_ << cbTrigger << Command1 << cbSlope << txtVal1 << txtVal2 << txtDelay << txtFilter;
    // textEdited reports each key, but leaving a field is seen only as a FocusOut event in
    // eventFilter(), which picks the handler by widget. A new field with a check on leaving has to
    // be watched here and named there. txtRange gets its filter in connectEvents().
    for (QWidget* w : {static_cast<QWidget*>(txtVal1), static_cast<QWidget*>(txtVal2),
                       static_cast<QWidget*>(txtDelay), static_cast<QWidget*>(txtFilter)})
        w->installEventFilter(this);
    // The combo box holds the focus for its line edit: its focus events are
    // the trigger box's.
    cbTrigger->installEventFilter(this);
}

void frmAufzeichnung::buildTuneTab()
{
    QFrame* f = tabFrame[2];
    // Three rows of fields (280, 640, 1000) under two headings: the
    // reference signal's amplitude, offset and period, and the loop's count
    // and range. The third row below count, range and the start button,
    // right across to the frame's edge, holds the tune note's two lines.
    labelType = label(f, 2307, 120, 60, 1200);
    cbTuneTyp = combo(f, "cbTuneTyp", false, 120, 280, 2000);
    labelSignal = label(f, 2305, 120, 660, 1200);
    cbTuneSignal = combo(f, "cbTuneSignal", false, 120, 900, 2000);
    // The headings sit a little higher than the captions, clear of the fields.
    labelReference = label(f, 2300, 2280, 40, 2700, 240);
    labelAmp = label(f, 2301, 2280, 320, 1100);
    txtAmp = field(f, "txtAmp", 3400, 280, 900);
    labelUnitAmp = label(f, 0, 4340, 320, 700);
    labelOffset = label(f, 2302, 2280, 680, 1100);
    txtOffset = field(f, "txtOffset", 3400, 640, 900);
    labelUnitOffset = label(f, 0, 4340, 680, 700);
    labelPeriod = label(f, 2303, 2280, 1040, 1100);
    txtPeriod = field(f, "txtPeriod", 3400, 1000, 900);
    label(f, 2304, 4340, 1040, 400);
    lblControl = label(f, 2306, 5100, 40, 2500, 240);
    labelCount = label(f, 2308, 5100, 320, 1000);
    txtCount = field(f, "txtCount", 6120, 280, 800);
    label(f, 2309, 6960, 320, 600);
    labelRange = label(f, 2310, 5100, 680, 1000);
    txtRange = field(f, "txtRange", 6120, 640, 800);
    label(f, 2311, 6960, 680, 300);
    for (QLabel* heading : {labelReference, lblControl}) {
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
    }
    labelAutostart = label(f, 2312, 7680, 60, 1200);
    // The array index is the option number handed to optionAutostart_Click(), where 1 switches
    // autostart on. The two exclude each other because they share a parent; another radio button
    // placed directly in this frame would join their group.
    optionAutostart[0] = place(new QRadioButton(f), 7680, 280, 800, 300);
    optionAutostart[0]->setProperty(kTagProperty, QStringLiteral("2313"));
    optionAutostart[1] = place(new QRadioButton(f), 8520, 280, 800, 300);
    optionAutostart[1]->setProperty(kTagProperty, QStringLiteral("2314"));
    buttonStart = place(new QPushButton(f), 7680, 640, 1200, 330);
    buttonStart->setObjectName(QStringLiteral("buttonStart"));
    buttonStart->setProperty(kTagProperty, QStringLiteral("2315"));
    // The note ends at 9660 of the frame's 9735 twips across and at 1450 of its 1470 down, so a
    // text that wraps to more lines than fit here is cut off.
    lblTuneHinweis = label(f, 0, 5100, 1000, 4560, 450);
    lblTuneHinweis->setObjectName(QStringLiteral("lblTuneHinweis"));
    lblTuneHinweis->setWordWrap(true);
    lblTuneHinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inputs_ << cbTuneTyp << cbTuneSignal << txtAmp << txtOffset << txtPeriod << txtCount << txtRange
            << optionAutostart[0] << optionAutostart[1] << buttonStart;
}

// Apart from the tab strip, the signals chosen are ones that only the user raises: activated,
// textEdited, clicked and triggered stay silent when render() sets a widget from code. With
// textChanged or currentIndexChanged in their place a redraw would come back as input.
// currentChanged does fire from code, so render() blocks the strip's signals.
void frmAufzeichnung::connectEvents()
{
    for (int i = 0; i < kToolbarButtons; ++i)
        connect(buttons_[i], &QAction::triggered, this, [this, i] { logic_.Toolbar_ButtonClick(i + 1); });
    iPlotX1->onClickChannel = [this](int channel) { logic_.iPlotX1_OnClickChannel(channel); };
    // The tab selected, by mouse or keys; a click on the disabled Tuning tab
    // or beside the tabs selects none and leaves the selected tab's frame.
    connect(tabStrip, &QTabBar::currentChanged, this, [this](int tab) { logic_.tabStrip_Click(tab); });
    connect(cbSignale, &QComboBox::activated, this, [this](int entry) { logic_.cbSignale_Click(entry); });
    connect(cbSignale->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_.cbSignale_Change(text); });
    connect(cbSignale->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { logic_.cbSignale_Enter(cbSignale->lineEdit()->text()); });
    // A double-click anywhere in the list, below its lines too, is the list's.
    listSignale->viewport()->installEventFilter(this);
    connect(cbTimebase, &QComboBox::activated, this, [this](int entry) { logic_.cbTimebase_Click(entry); });
    connect(cbTrigger, &QComboBox::activated, this, [this](int entry) { logic_.cbTrigger_Click(entry); });
    connect(cbTrigger->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { logic_.cbTrigger_Change(text); });
    connect(cbTrigger->lineEdit(), &QLineEdit::returnPressed, this, [this] { logic_.cbTrigger_Enter(); });
    connect(Command1, &QPushButton::clicked, this, [this] { logic_.Command1_Click(); });
    connect(cbSlope, &QComboBox::activated, this, [this](int entry) { logic_.cbSlope_Click(entry); });
    connect(txtVal1, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.txtVal1_Change(t); });
    connect(txtVal2, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.txtVal2_Change(t); });
    connect(txtDelay, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.txtDelay_Change(t); });
    connect(txtFilter, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.txtFilter_Change(t); });
    connect(cbTuneTyp, &QComboBox::activated, this, [this](int entry) { logic_.cbTuneTyp_Click(entry); });
    connect(cbTuneSignal, &QComboBox::activated, this, [this](int entry) { logic_.cbTuneSignal_Click(entry); });
    connect(txtAmp, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.txtAmp_Change(t); });
    connect(txtOffset, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.txtOffset_Change(t); });
    connect(txtPeriod, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.txtPeriod_Change(t); });
    connect(txtCount, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.txtCount_Change(t); });
    connect(txtRange, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.txtRange_Change(t); });
    txtRange->installEventFilter(this);
    for (int option = 0; option < 2; ++option)
        connect(optionAutostart[option], &QRadioButton::clicked, this,
                [this, option] { logic_.optionAutostart_Click(option); });
    connect(buttonStart, &QPushButton::clicked, this, [this] { logic_.buttonStart_Click(); });
}

// Watches the toolbar and its buttons, several fields, the signal list's viewport and the
// surrounding subwindow. Events are observed and then passed on, so the widgets still react as
// usual; only a refused close is stopped here.
bool frmAufzeichnung::eventFilter(QObject* watched, QEvent* event)
{
    // The press arrives before the action's triggered signal, so the logic knows about Shift by
    // the time Toolbar_ButtonClick() runs. The comparison is exact: Shift alone gives true,
    // Ctrl+Shift gives false.
    if (event->type() == QEvent::MouseButtonPress && (watched == Toolbar || watched->parent() == Toolbar)) {
        const auto modifiers = static_cast<QMouseEvent*>(event)->modifiers();
        logic_.Toolbar_MouseDown(modifiers == Qt::ShiftModifier);
    }
    // The focus going to a list or menu the field opened is no leaving of it,
    // nor is the focus going to a message box shown over the window: the
    // trigger's refusal at Enter would run its check again and show the
    // refusal twice.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        !QApplication::activePopupWidget() && !QApplication::activeModalWidget()) {
        // The filter field has its text handed to the change handler once more on leaving, where
        // the other fields have a handler of their own for it.
        if (watched == txtVal1) logic_.txtVal1_LostFocus();
        else if (watched == txtVal2) logic_.txtVal2_LostFocus();
        else if (watched == txtDelay) logic_.txtDelay_LostFocus();
        else if (watched == txtFilter) logic_.txtFilter_Change(txtFilter->text());
        else if (watched == txtRange) logic_.txtRange_LostFocus();
        else if (watched == cbTrigger) logic_.cbTrigger_LostFocus();
    }
    // Mouse events of a list go to its viewport, so that is the object compared. currentRow() is
    // -1 when no line is current, and the handler receives that value too.
    if (event->type() == QEvent::MouseButtonDblClick && watched == listSignale->viewport())
        logic_.listSignale_DblClick(listSignale->currentRow());
    // Form_QueryUnload() is asked while the window still stands, so the placement it gets is the
    // one on screen. If it refuses, the window is hidden instead of closed: the event is ignored,
    // and returning true keeps the subwindow's own close handling from seeing it. The widgets and
    // their connections live on, and showing the window again runs showEvent().
    if (event->type() == QEvent::Close && watched == subWindow()) {
        QMdiSubWindow* window = subWindow();
        const bool refused = logic_.Form_QueryUnload(0, placement(), window->isMinimized());
        if (refused) {
            event->ignore();
            window->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Null as long as the form is not directly inside an MDI subwindow. placement(),
// minimumSizeInputs() and layoutWindow() then measure the form itself.
QMdiSubWindow* frmAufzeichnung::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

RecordPlacement frmAufzeichnung::placement() const
{
    const QWidget* outer = subWindow() ? static_cast<const QWidget*>(subWindow()) : this;
    const QRect g = outer->geometry();
    return {double(pixelsToTwips(g.left())), double(pixelsToTwips(g.top())), double(pixelsToTwips(g.width())),
            double(pixelsToTwips(g.height()))};
}

void frmAufzeichnung::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QMdiSubWindow* window = subWindow()) {
        // The subwindow is not known in the constructor, so its filter is installed when the form
        // is shown. That can happen many times; removing the filter first keeps it to a single
        // installation, and one close is asked about once.
        window->removeEventFilter(this);
        window->installEventFilter(this);
        // The hook is optional; without it the main window's bars count as 0.
        logic_.Form_Activate(minimumSizeInputs(), logic_.hooks.mainWindowBars ? logic_.hooks.mainWindowBars() : 0);
    }
}

RecordingWindowSizes frmAufzeichnung::minimumSizeInputs() const
{
    const QWidget* outer = subWindow() ? static_cast<const QWidget*>(subWindow()) : this;
    RecordingWindowSizes sizes;
    sizes.tabStripHeight = pixelsToTwips(tabStrip->height());
    sizes.tabStripWidth = pixelsToTwips(tabStrip->width());
    sizes.toolbarHeight = pixelsToTwips(Toolbar->height());
    // The border is what the subwindow adds around the form: an outer height of 600 pixels around
    // a form of 570 gives 30, converted to twips. Without a subwindow both border values are 0.
    sizes.borderHeight = pixelsToTwips(outer->height() - height());
    sizes.borderWidth = pixelsToTwips(outer->width() - width());
    return sizes;
}

void frmAufzeichnung::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutWindow();
}

// Runs the layout without a change of size, for use when something other than the window's
// dimensions has changed.
void frmAufzeichnung::resizeScope()
{
    layoutWindow();
}

void frmAufzeichnung::layoutWindow()
{
    // The status stands at the right edge, the toolbar fills the rest.
    Frame1->move(std::max(0, width() - Frame1->width()), 0);
    // The status frame has to be moved first, because its new left edge is the toolbar's width: in
    // a window 1000 pixels wide with a frame of 130 both are 870. In a window narrower than the
    // frame, the limits keep the frame at 0 and give the toolbar no width instead of a negative
    // one.
    Toolbar->resize(std::max(0, Frame1->x()), Toolbar->height());
    // The size this layout sets raises a resize, which finds the layout settled.
    if (!inLayout_) {
        // outer->resize() below can lead back here through resizeEvent(). That inner call still
        // aligns status and toolbar for the new width but skips this block, so the layout does not
        // recurse. The flag has to be cleared at the end, or no later resize would lay out the
        // chart again.
        inLayout_ = true;
        ++layoutDepth_;
        deepestLayout_ = std::max(deepestLayout_, layoutDepth_);
        QWidget* outer = subWindow() ? static_cast<QWidget*>(subWindow()) : this;
        RecordLayoutInput in;
        in.show = outer->isMinimized() ? WindowShow::Minimised
                  : outer->isMaximized() ? WindowShow::Maximised
                                         : WindowShow::Normal;
        // The outer size includes the subwindow's border and title, while innerHeight is the
        // form's own. All lengths go in as twips, read from the widgets as they stand now, so they
        // have to be taken before anything below is moved.
        in.width = pixelsToTwips(outer->width());
        in.height = pixelsToTwips(outer->height());
        in.innerHeight = pixelsToTwips(height());
        in.toolbarHeight = pixelsToTwips(Toolbar->height());
        in.tabStripHeight = pixelsToTwips(tabStrip->height());
        in.chartHeight = pixelsToTwips(iPlotX1->height());
        in.chartTop = pixelsToTwips(iPlotX1->y());
        for (int i = 0; i < 3; ++i) in.frameHeights[i] = pixelsToTwips(tabFrame[i]->height());
        in.configHidden = logic_.members().configHidden;
        in.minWidth = logic_.minWidth();
        const RecordLayout out = layoutSettled(in);
        if (out.laidOut) {
            // With laidOut false nothing is touched. Fractions of a twip are cut off by the casts
            // before the conversion to pixels.
            iPlotX1->resize(twipsToPixels(int(out.chartWidth)), twipsToPixels(int(out.chartHeight)));
            // Without a new strip position the strip and the frames stay where they are; frameTops
            // is read only together with it, so that they move as one.
            if (out.tabStripTop) {
                tabStrip->move(tabStrip->x(), twipsToPixels(int(*out.tabStripTop)));
                for (int i = 0; i < 3; ++i) tabFrame[i]->move(tabFrame[i]->x(), twipsToPixels(int(out.frameTops[i])));
            }
            // Width and height may be given singly; the one not given keeps its present value.
            // This comes after the chart and the frames have been placed, since it can raise the
            // inner resize.
            if (out.windowWidth || out.windowHeight)
                outer->resize(out.windowWidth ? twipsToPixels(int(*out.windowWidth)) : outer->width(),
                              out.windowHeight ? twipsToPixels(int(*out.windowHeight)) : outer->height());
            if (out.showWindow && !outer->isVisible()) outer->show();
        }
        --layoutDepth_;
        inLayout_ = false;
    }
}

void frmAufzeichnung::render()
{
    // A change reported while the widgets are being written would start a second redraw inside the
    // first; it returns at once. The flag is cleared only in the last line, so an early return
    // added in between would stop every later redraw.
    if (rendering_) return;
    rendering_ = true;
    const RecordWindowLogic::State& s = logic_.state();
    if (QMdiSubWindow* window = subWindow()) window->setWindowTitle(s.caption);
    setWindowTitle(s.caption);
    for (int i = 0; i < kToolbarButtons; ++i) {
        buttons_[i]->setEnabled(s.buttonEnabled[i]);
        // An action ignores setChecked() until it is checkable, hence the order. A click on a
        // checkable action also flips its mark by itself, and this puts it back to what the state
        // says.
        buttons_[i]->setCheckable(true);
        buttons_[i]->setChecked(s.buttonPressed[i]);
    }
    labelFSCStatus->setText(s.statusText);
    QPalette palette = labelFSCStatus->palette();
    // The Window colour shows as the label's background because the constructor turned on
    // autoFillBackground for it.
    palette.setColor(QPalette::Window, fromBgr(s.statusColor));
    palette.setColor(QPalette::WindowText, Qt::black);
    labelFSCStatus->setPalette(palette);
    progressFrame->setVisible(s.progressVisible);
    progressBar->setValue(s.progressValue);

    {
        // Removing tabs, disabling the current one and setCurrentIndex() can each raise
        // currentChanged, which would reach tabStrip_Click() as if the user had chosen a tab.
        const QSignalBlocker blocker(tabStrip);
        while (tabStrip->count() > s.tabs.size()) tabStrip->removeTab(tabStrip->count() - 1);
        for (int i = 0; i < s.tabs.size(); ++i) tabStrip->setTabText(i, s.tabs[i]);
        constexpr int kTuneTab = 2;
        // The state may list fewer than three tabs, and then there is no tuning tab to enable.
        if (tabStrip->count() > kTuneTab) {
            tabStrip->setTabEnabled(kTuneTab, s.tuneTabEnabled);
            tabStrip->setTabToolTip(kTuneTab, s.tuneTabReason);
        }
        // Set last, because removing or disabling the current tab makes the strip pick another one
        // by itself.
        tabStrip->setCurrentIndex(s.selectedTab);
    }
    tabStrip->setVisible(s.tabStripVisible);
    for (int i = 0; i < 3; ++i) tabFrame[i]->setVisible(s.frameVisible[i]);
    for (QWidget* input : std::as_const(inputs_)) input->setEnabled(s.inputsEnabled);

    // These blockers last to the end of the method and cover the boxes only, not the line edits
    // inside them; those are connected through textEdited and returnPressed, which code does not
    // raise.
    const QSignalBlocker b1(cbSignale), b2(cbTimebase), b3(cbTrigger), b4(cbSlope), b5(cbTuneTyp), b6(cbTuneSignal);
    drawCombo(*cbSignale, s.cbSignale);
    // The list is refilled only if it differs, because clear() loses the current row that a
    // double-click reports. The sizes are compared first, so the loop's index is valid in both
    // lists.
    if (listSignale->count() != s.listSignale.size() ||
        [&] {
            for (int i = 0; i < listSignale->count(); ++i)
                if (listSignale->item(i)->text() != s.listSignale[i]) return true;
            return false;
        }()) {
        listSignale->clear();
        listSignale->addItems(s.listSignale);
    }
    drawCombo(*cbTimebase, s.cbTimebase);
    drawCombo(*cbTrigger, s.cbTrigger);
    drawCombo(*cbSlope, s.cbSlope);
    drawText(*txtVal1, s.txtVal1);
    drawText(*txtVal2, s.txtVal2);
    drawText(*txtDelay, s.txtDelay);
    drawText(*txtFilter, s.txtFilter);
    txtVal2->setVisible(s.val2Shown);
    labelVal2->setVisible(s.val2Shown);
    labelUnitVal1->setVisible(s.unitVal1Shown);
    labelUnitVal2->setVisible(s.unitVal2Shown);
    // An empty text keeps the caption the label already has, at first the one from its tag.
    if (!s.labelVal1.isEmpty()) labelVal1->setText(s.labelVal1);
    if (!s.labelVal2.isEmpty()) labelVal2->setText(s.labelVal2);
    if (!s.labelVal.isEmpty()) labelVal->setText(s.labelVal);
    if (!s.labelDelay.isEmpty()) labelDelay->setText(s.labelDelay);
    lblFilter->setVisible(s.filterShown);
    txtFilter->setVisible(s.filterShown);

    drawCombo(*cbTuneTyp, s.cbTuneTyp);
    drawCombo(*cbTuneSignal, s.cbTuneSignal);
    drawText(*txtAmp, s.txtAmp);
    drawText(*txtOffset, s.txtOffset);
    drawText(*txtPeriod, s.txtPeriod);
    drawText(*txtCount, s.txtCount);
    drawText(*txtRange, s.txtRange);
    for (int option = 0; option < 2; ++option) {
        const QSignalBlocker blocker(optionAutostart[option]);
        // Qt does not let the checked button of an exclusive pair be unchecked directly. Going
        // from 0 to 1, the first pass therefore has no effect and the second, checking button 1,
        // clears button 0; going from 1 to 0, the first pass does both.
        optionAutostart[option]->setChecked(s.optionAutostart == option);
    }
    buttonStart->setVisible(s.buttonStartVisible);
    labelUnitAmp->setText(s.labelUnitAmp);
    labelUnitOffset->setText(s.labelUnitOffset);
    lblTuneHinweis->setText(s.lblTuneHinweis);
    rendering_ = false;
}

} // namespace qoma::gui
