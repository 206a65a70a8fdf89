#pragma once
// The progress window as long work sees it: the connect, the description file
// load and the parameter receive report through it without touching a widget.
// Its bar value is Konst2 x Zahl / Base + Konst1; the progress window's logic
// implements it, tests record it.

#include <QString>

namespace qoma::gui {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // Shows the window, loading it first when it is not loaded.
    virtual void show() = 0;
    // Hides the window and stops its timer.
    virtual void unload() = 0;
    virtual bool isLoaded() const = 0;

    virtual void SetProgressBase(qint32 lBase) = 0;
    virtual void SetProgressZahl(qint32 lZahl) = 0;
    virtual void SetProgressCount(qint32 lCount) = 0;
    virtual void SetProgressSumCount(qint32 lSumCount) = 0;
    virtual void SetProgressKonst1(qint32 lKonst1) = 0;
    virtual void SetProgressKonst2(qint32 lKonst2) = 0;

    // The bar back at its start.
    virtual void resetBar() = 0;
    // The bold line under the caption (vendor, product and version of a connect).
    virtual void setProductCode(const QString& text) = 0;
    // The line above it: what the work is at (the IO window's row names).
    virtual void setProgressText(const QString& text) = 0;
    // Redraws the bar every interval until the window unloads.
    virtual void startProgressTimer(int milliseconds) = 0;
};

} // namespace qoma::gui
