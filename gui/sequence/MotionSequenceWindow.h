#pragma once
// The record window as the program holds it: logic and form created on first
// use (hidden, with the whole load, when another window reaches it first) and
// unloaded with the main window's child windows; the operation panel reaches
// the editor through it. What the panel's poll reads of the sequence control
// (the acknowledge word, the active record, single step) needs no window; the
// marker and the next-record condition are the window's, so the poll loads it
// hidden when it is not loaded. A window unloaded while one of its handlers or
// its poll still runs (a lost link closes the connection from inside a read)
// stays alive, unloaded and silent, until that handler has returned (freed
// under it, the handler would crash).

#include "core/QtPollTimer.h"
#include "core/UnloadedWindows.h"
#include "core/services/MotionSequenceControl.h"
#include "sequence/SatzbearbeitungLogic.h"
#include "sequence/frmSatzbearbeitung.h"

#include <functional>
#include <memory>

namespace qoma::gui {

class MotionSequenceWindow : public MotionSequenceControl {
public:
    struct Surroundings {
        AppState* state = nullptr;
        SequenceEditorState* editor = nullptr;
        ModuleSatzbearbeitung* module = nullptr;
        std::function<ProgressSink*()> progress;
        std::function<QString()> statusWordString;
        std::function<QWidget*()> owner;
        // Shows or hides the main window's Dataset menu entry and toolbar button.
        std::function<void(bool)> setDatasetVisible;
    };

    explicit MotionSequenceWindow(Surroundings surroundings);
    ~MotionSequenceWindow() override;

    // The window, loaded hidden when it is not loaded.
    SatzbearbeitungLogic& window();
    frmSatzbearbeitung* form() { return form_.get(); }
    bool loaded() const { return logic_ != nullptr; }
    // The window's poll of the drive's values, while it is loaded.
    PollTimer* pollTimer() { return timer_.get(); }
    // For the main window's Dataset command: shows the window (its load reads
    // the records) and gives their number; without records the command hides
    // its entry and unloads the window again.
    int showForMenu();
    void unload();

    // What the user asks for (a start, the record box, a Step click) loads the window.
    bool isAnyFieldYellow() override;
    bool recordEditsChecked() const override;
    void setRecordEditsChecked(bool checked) override;
    int recordCount() override;
    bool sendSingleStep(bool on) override;
    // The sequence control's objects: no window needed.
    std::optional<quint32> acknowledge() override;
    std::optional<double> readActiveRecord() override;
    std::optional<double> readSingleStep() override;
    bool directRecordSelection() const override;
    // The window's own members: loaded hidden first when it is not loaded.
    QString nextConditionText() override;
    void markActiveRecord(int record) override;

private:
    struct Parts {
        std::unique_ptr<QtPollTimer> timer;
        std::unique_ptr<SatzbearbeitungLogic> logic;
        std::unique_ptr<frmSatzbearbeitung> form;
    };
    // Runs fn on the loaded window, counted, so that an unload inside it waits.
    template <typename Fn> auto call(Fn&& fn);

    Surroundings s_;
    UnloadedWindows unloaded_;
    std::unique_ptr<QtPollTimer> timer_;
    std::unique_ptr<SatzbearbeitungLogic> logic_;
    std::unique_ptr<frmSatzbearbeitung> form_;
};

} // namespace qoma::gui
