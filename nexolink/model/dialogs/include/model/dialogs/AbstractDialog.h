#pragma once
// The base of the component's dialogs: controls are registered under their
// ids and addressed by id (an id the dialog lacks is skipped: false, 0 or an
// empty text), texts that carry label keys are translated through the
// dictionary, and the controls are filled when the dialog is first shown,
// under the wait cursor; from then on a combo box or number edit changes by
// the wheel only while it has the focus. Every control operation opens a
// trace scope named after it. The don't-show flag is the owner's to read: a
// dialog that is told so does not show itself unless forced.

#include "Translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Nexolink::dialogs {

class AbstractDialog : public QDialog {
    Q_OBJECT
public:
    explicit AbstractDialog(Translator translator, QWidget* parent = nullptr);

    // The control registered under the id, or null.
    QWidget* control(int id) const;
    template <class T>
    T* controlAs(int id) const
    {
        return qobject_cast<T*>(control(id));
    }

    // Translates a non-empty title and the texts of the listed controls,
    // empty ones too (each text taken as a label key). False, changing
    // nothing, without a dictionary.
    bool initDialogElements(const std::vector<int>& ids);
    QString translate(const QString& key) const { return translator_.translate(key); }
    const Translator& translator() const { return translator_; }

    // The length initDialogElements reads of a title or a text.
    static constexpr int kMaxTextLength = 255;

    // Check states of radioSetCheck and radioGetCheck.
    static constexpr int kUnchecked = 0;
    static constexpr int kChecked = 1;
    static constexpr int kIndeterminate = 2; // check boxes only; other buttons take it as checked

    // Control operations by id.
    bool comboAddEntry(int id, const QString& text, int itemData);
    bool comboSelectEntry(int id, int index);
    std::optional<int> comboSelectedIndex(int id) const;
    std::optional<int> comboSelectedItemData(int id) const;
    bool radioSetCheck(int id, int state);
    int radioGetCheck(int id) const;
    bool itemSetText(int id, const QString& text);
    QString itemGetText(int id, int maximum) const;
    bool itemSetEnable(int id, bool enable);
    bool itemSetVisible(int id, bool visible);
    bool itemLimitText(int id, int maximum);
    // The range of a number edit's arrows, which reach one step past either
    // end of its valid range: the edit takes lower + 1 to upper - 1.
    bool spinBoxSetRange(int id, int lower, int upper);
    // True when the bar's previous position was not 0.
    bool progressBarSetPos(int id, int position);
    // The title, at most maximum - 1 characters.
    QString windowGetTitle(int maximum) const;
    bool windowSetTitle(const QString& text);

    bool dontShowDialog() const { return dontShowDialog_; }
    // Returns the dialog, so that calls can be chained.
    AbstractDialog& setDontShowDialog(bool flag);
    // Told of every change of the flag (the owner keeps it between showings).
    void onDontShowDialogChanged(std::function<void(bool)> listener) { dontShowListener_ = std::move(listener); }

    bool filled() const { return filled_; }

protected:
    // Registers a control under one or more ids (the first is its object name).
    template <class T>
    T* addControl(T* widget, int id, std::initializer_list<int> moreIds = {})
    {
        registerControl(widget, id, moreIds);
        return widget;
    }
    QLabel* addLabel(int id, const char* key);
    QComboBox* addCombo(int id);
    QCheckBox* addCheck(int id, const char* key);
    QGroupBox* addGroup(int id, const char* key);
    // The OK and Cancel buttons (ids 1 and 2) in a row; no OK when withOk is false.
    QWidget* addButtonRow(const char* cancelText, bool withOk = true);

    // The first fill, once, at the first showing.
    virtual void fillControls() = 0;
    void showEvent(QShowEvent* event) override;

private:
    void registerControl(QWidget* widget, int id, std::initializer_list<int> moreIds);

    Translator translator_;
    std::map<int, QWidget*> controls_;
    bool filled_ = false;
    bool dontShowDialog_ = false;
    std::function<void(bool)> dontShowListener_;
};

} // namespace Nexolink::dialogs
