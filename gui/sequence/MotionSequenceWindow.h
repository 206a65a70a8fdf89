#pragma once
// The record window as the program holds it: logic and form created on first
// use (hidden, with the whole load, when another window reaches it first) and
// unloaded with the main window's child windows; the operation panel reaches
// the editor through it. The panel's poll never loads the window: while it is
// not loaded the poll reads the drive's objects itself. A window unloaded
// while one of its handlers or its poll still runs (a lost link closes the
// connection from inside a read) stays alive, unloaded and silent, until that
// handler has returned.

#include "core/QtPollTimer.h"
#include "core/UnloadedWindows.h"
#include "core/services/MotionSequenceControl.h"
#include "sequence/SatzbearbeitungLogic.h"
#include "sequence/frmSatzbearbeitung.h"

#include <functional>
#include <memory>

namespace qoma::gui {

class parameter;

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
    // What the panel's poll reads does not.
    std::optional<quint32> acknowledge() override;
    std::optional<double> readActiveRecord() override;
    std::optional<double> readSingleStep() override;
    QString nextConditionText() override;
    bool directRecordSelection() const override;
    void markActiveRecord(int record) override;

private:
    struct Parts {
        std::unique_ptr<QtPollTimer> timer;
        std::unique_ptr<SatzbearbeitungLogic> logic;
        std::unique_ptr<frmSatzbearbeitung> form;
    };
    // Runs fn on the loaded window, counted, so that an unload inside it waits.
    template <typename Fn> auto call(Fn&& fn);
    // The list's own entry read from the drive while the window is not loaded.
    parameter* readFromDrive(QStringView name);

    Surroundings s_;
    UnloadedWindows unloaded_;
    std::unique_ptr<QtPollTimer> timer_;
    std::unique_ptr<SatzbearbeitungLogic> logic_;
    std::unique_ptr<frmSatzbearbeitung> form_;
};

} // namespace qoma::gui
