/*
 * Stands in for the progress window and turns each change asked of it into one line of text in a
 * shared list, so a test can check order and values together. Numeric calls go through record(),
 * which joins name and value with a space. Beside the list it keeps the loaded and shown state,
 * the last texts and a running sum.
 */
#pragma once
// A progress sink that keeps every call in order ("Konst1 10", "SumCount 1",
// "show", ...) and the terms as they were last set.

#include "core/services/ProgressSink.h"

#include <QString>
#include <QRegularExpression>
#include <QStringList>

namespace qoma::guitest {

class RecordingProgress : public gui::ProgressSink {
public:
    void show() override
    {
        calls << QStringLiteral("show");
        loaded = true;
        shown = true;
    }
    void unload() override
    {
        calls << QStringLiteral("unload");
        loaded = false;
        shown = false;
    }
    bool isLoaded() const override { return loaded; }
    void SetProgressBase(qint32 value) override { record("Base", value); }
    void SetProgressZahl(qint32 value) override { record("Zahl", value); }
    void SetProgressCount(qint32 value) override { record("Count", value); }
    void SetProgressSumCount(qint32 value) override
    {
        record("SumCount", value);
        // Adds up until a 0 starts it afresh: 3, then 4 gives 7, then 0 gives 0. unload() leaves
        // it as it is.
        sum = value == 0 ? 0 : sum + value;
    }
    void SetProgressKonst1(qint32 value) override { record("Konst1", value); }
    void SetProgressKonst2(qint32 value) override { record("Konst2", value); }
    void resetBar() override { calls << QStringLiteral("resetBar"); }
    void setProductCode(const QString& text) override
    {
        calls << QStringLiteral("ProductCode ") + text;
        productCode = text;
    }
    void setProgressText(const QString& text) override
    {
        calls << QStringLiteral("ProgressText ") + text;
        progressText = text;
    }
    void startProgressTimer(int milliseconds) override { record("Timer", milliseconds); }

    // The calls whose name starts with prefix.
    QStringList callsOf(const QString& prefix) const { return calls.filter(QRegularExpression(u'^' + prefix)); }

    QStringList calls;
    QString productCode;
    QString progressText;
    qint32 sum = 0;
    bool loaded = false;
    bool shown = false;

private:
    void record(const char* name, qint32 value) { calls << QString::fromLatin1(name) + u' ' + QString::number(value); }
};

} // namespace qoma::guitest
