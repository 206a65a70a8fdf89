#pragma once
// Doubles of the interfaces the dialogs edit, a message service that keeps
// what it was asked to show, and helpers that drive controls by id as a
// user would.

#include "model/dialogs/DialogIds.h"
#include "model/dialogs/DialogMessages.h"
#include "model/dialogs/QtDialogFactory.h"
#include "model/dialogs/Translator.h"

#include "common/XmlDom.h"
#include "gui/support/Artefacts.h"
#include "model/DialogSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Nexolink::dialogs::test {

struct FakeConnectionTarget final : ConnectionDialogTarget {
    ConnectionDialogData data;
    std::vector<ConnectionDialogData> applied;

    ConnectionDialogData connectionDialogData() const override { return data; }
    void applyConnectionDialogData(const ConnectionDialogData& written) override { applied.push_back(written); }
};

struct ShownError {
    QString title;
    QString text;
};

struct RecordingMessages final : DialogMessages {
    std::vector<ShownError> shown;
    void showError(QWidget*, const QString& title, const QString& text) override { shown.push_back({title, text}); }
};

inline std::vector<corvane::WString> texts(std::initializer_list<const char*> items)
{
    std::vector<corvane::WString> out;
    for (const char* item : items) out.emplace_back(item);
    return out;
}

// The shipped dictionary, read as the component reads it.
inline std::shared_ptr<corvane::XmlDom> shippedDictionary()
{
    auto dom = std::make_shared<corvane::XmlDom>(
        corvane::WString(QOMA_SOURCE_DIR "/nexolink/data/xml/EN/Nexo_Trans.xml"), corvane::WString());
    dom->parseFile(false);
    return dom;
}

inline std::shared_ptr<corvane::XmlDom> fixtureDictionary()
{
    auto dom = std::make_shared<corvane::XmlDom>(corvane::WString(DIALOGS_FIXTURES "/Trans.xml"), corvane::WString());
    dom->parseFile(false);
    return dom;
}

template <class T = QWidget>
T* controlOf(QWidget& dialog, int id)
{
    return dialog.findChild<T*>(QString::number(id));
}

// Select all, then type: the first key replaces the old text, as when a
// user types over a selected field.
inline void typeOver(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

inline void click(QWidget& dialog, int id)
{
    auto* button = controlOf<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    // A check box takes clicks on its box and text only, not anywhere in its
    // stretched row: the space bar toggles it as a click does.
    if (qobject_cast<QCheckBox*>(button))
        QTest::keyClick(button, Qt::Key_Space);
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// A modal loop about to start is driven from a zero-timer: act runs on the
// modal dialog once the loop runs.
inline void whenModal(std::function<void(QWidget&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no modal dialog";
        act(*modal);
    });
}

// Pictures for a reviewer, as the GUI's tests keep theirs.
using qoma::guitest::saveArtefact;

} // namespace Nexolink::dialogs::test
