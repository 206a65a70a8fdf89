/*
 * Opens help files either in a PDF window of the program or through the desktop, as the build
 * decides. Callers get one of the two from makeHelpViewer and use it through the HelpViewer
 * interface alone.
 */
#include "core/forms/HelpViewerWindow.h"

#include "core/ErrorTexts.h"

#include <QDesktopServices>
#include <QUrl>

#ifdef QOMA_HAVE_QT_PDF
#include "core/forms/frmHelp.h"
#endif

namespace qoma::gui {
namespace {

#ifdef QOMA_HAVE_QT_PDF
class PdfWindowViewer : public HelpViewer {
public:
    explicit PdfWindowViewer(QWidget* owner) : owner_(owner) {}
    bool open(const QString& path, const QString& destination) override
    {
        if (!Util::fileExists(path)) return false;
        // Made at the first file that exists and kept afterwards, so later calls show their file
        // in the same window.
        if (!window_) window_ = std::make_unique<frmHelp>(owner_);
        return window_->showAt(path, destination);
    }
    void closeWindows() override
    {
        if (window_) window_->close();
    }

private:
    QWidget* owner_;
    std::unique_ptr<frmHelp> window_;
};
#endif

} // namespace

bool DesktopHelpViewer::open(const QString& path, const QString& destination)
{
    if (!Util::fileExists(path)) return false;
    QUrl url = QUrl::fromLocalFile(path);
    // A destination "intro" makes the URL end in "#nameddest=intro"; without one the URL has no
    // fragment.
    if (!destination.isEmpty()) url.setFragment(QStringLiteral("nameddest=") + destination);
    return QDesktopServices::openUrl(url);
}

std::unique_ptr<HelpViewer> makeHelpViewer(QWidget* owner)
{
#ifdef QOMA_HAVE_QT_PDF
    return std::make_unique<PdfWindowViewer>(owner);
#else
    (void)owner;
    return std::make_unique<DesktopHelpViewer>();
#endif
}

} // namespace qoma::gui
