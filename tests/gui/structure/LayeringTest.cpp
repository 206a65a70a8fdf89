// The shape of the GUI's source tree, read from the sources themselves:
// - a folder includes only from its own layer or below (services, core,
//   params, link, the core's forms, the window folders, the program);
// - core/, params/, link/, files/ and recorder/, and the logic of every window
//   folder, include no widgets: no Qt Widgets header, nothing of core/forms/;
// - core/ (with its services) is Qt Core only: no Qt Gui header, no Qt Gui
//   in its link;
// - only core/Wait.cpp runs the event loop from inside a loop;
// - only the Qt message service shows a message box.
// A window folder's forms are the sources of its "<name>_forms" library.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace {

const QString kGui = QStringLiteral(QOMA_SOURCE_DIR "/gui");

const QStringList kWindowFolders = {
    QStringLiteral("mainwindow"),  QStringLiteral("paramwindow"),  QStringLiteral("operation"),
    QStringLiteral("diagnostics"), QStringLiteral("recordwindow"), QStringLiteral("io"),
    QStringLiteral("sequence"),    QStringLiteral("connection"),
};

// The layer of a folder inside gui/ ("core/forms", "params", ...).
int layerOf(const QString& folder)
{
    static const std::map<QString, int> layers = {
        {QStringLiteral("core/services"), 0}, {QStringLiteral("core"), 1}, {QStringLiteral("params"), 2},
        {QStringLiteral("recorder"), 3},      {QStringLiteral("link"), 3}, {QStringLiteral("files"), 3}, {QStringLiteral("core/forms"), 4},
        {QStringLiteral("program"), 7},       {QStringLiteral("."), 8},
    };
    const auto found = layers.find(folder);
    if (found != layers.end()) return found->second;
    if (kWindowFolders.contains(folder)) return 5;
    return -1;
}

// The gui-relative folder of an include like "core/forms/frmError.h".
QString folderOfInclude(const QString& include)
{
    const QString folder = QFileInfo(include).path();
    if (folder.startsWith(QStringLiteral("core/services")) || folder.startsWith(QStringLiteral("core/forms")))
        return folder.section(u'/', 0, 1);
    return folder.section(u'/', 0, 0);
}

struct Source {
    QString path;   // relative to gui/
    QString folder; // its layer's folder
    QString text;
};

QList<Source> guiSources()
{
    QList<Source> sources;
    QDirIterator it(kGui, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(kGui).relativeFilePath(it.next());
        QFile file(it.filePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString dir = QFileInfo(path).path();
        QString folder = dir;
        if (dir.startsWith(QStringLiteral("core/")))
            folder = dir.section(u'/', 0, 1);
        else if (dir != QStringLiteral("."))
            folder = dir.section(u'/', 0, 0);
        sources.append({path, folder, QString::fromUtf8(file.readAll())});
    }
    return sources;
}

QStringList includesOf(const Source& source, const QRegularExpression& pattern)
{
    QStringList found;
    for (auto it = pattern.globalMatch(source.text); it.hasNext();) found << it.next().captured(1);
    return found;
}

QStringList projectIncludes(const Source& source)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    return includesOf(source, include);
}

QStringList systemIncludes(const Source& source)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s+<([^>]+)>)"),
                                            QRegularExpression::MultilineOption);
    return includesOf(source, include);
}

// The base names of the sources of a window folder's forms library.
QSet<QString> formsOf(const QString& windowFolder)
{
    QSet<QString> forms;
    QFile lists(kGui + u'/' + windowFolder + QStringLiteral("/CMakeLists.txt"));
    if (!lists.open(QIODevice::ReadOnly)) return forms;
    static const QRegularExpression library(QStringLiteral(R"(add_library\(\s*\w+_forms\s+STATIC([^)]*)\))"));
    for (auto it = library.globalMatch(QString::fromUtf8(lists.readAll())); it.hasNext();)
        for (const QString& file :
             it.next().captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            forms.insert(QFileInfo(file).completeBaseName());
    return forms;
}

bool isWidgetFree(const Source& source)
{
    static const QStringList free = {QStringLiteral("core"),   QStringLiteral("core/services"),
                                     QStringLiteral("params"), QStringLiteral("link"),
                                     QStringLiteral("files"),  QStringLiteral("recorder")};
    if (free.contains(source.folder)) return true;
    if (!kWindowFolders.contains(source.folder)) return false;
    return !formsOf(source.folder).contains(QFileInfo(source.path).completeBaseName());
}

QSet<QString> headersIn(const QString& folder)
{
    QSet<QString> names;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) names.insert(name);
    return names;
}

QSet<QString> widgetHeaders()
{
    QSet<QString> names = headersIn(QStringLiteral(QOMA_QT_WIDGETS_HEADERS));
    names.insert(QStringLiteral("QApplication"));
    return names;
}

TEST(GuiLayers, NoFolderIncludesOneAboveIt)
{
    const QList<Source> sources = guiSources();
    ASSERT_GT(sources.size(), 50);
    for (const Source& source : sources) {
        const int own = layerOf(source.folder);
        ASSERT_GE(own, 0) << source.path.toStdString() << ": a folder without a layer";
        for (const QString& include : projectIncludes(source)) {
            const int layer = layerOf(folderOfInclude(include));
            if (layer < 0) continue; // not the GUI's own (component, platform, moc)
            const bool sameWindowFolder = own == 5 && folderOfInclude(include) == source.folder;
            EXPECT_TRUE(layer < own || folderOfInclude(include) == source.folder || (layer == own && own != 5) ||
                        sameWindowFolder)
                << source.path.toStdString() << " includes " << include.toStdString();
        }
    }
}

TEST(GuiLayers, ModelsLinksAndWindowLogicHoldNoWidgets)
{
    const QSet<QString> widgets = widgetHeaders();
    ASSERT_TRUE(widgets.contains(QStringLiteral("QWidget"))) << QOMA_QT_WIDGETS_HEADERS;
    int checked = 0;
    for (const Source& source : guiSources()) {
        if (!isWidgetFree(source)) continue;
        ++checked;
        for (const QString& include : systemIncludes(source))
            EXPECT_FALSE(widgets.contains(QFileInfo(include).fileName()))
                << source.path.toStdString() << " includes <" << include.toStdString() << ">";
        for (const QString& include : projectIncludes(source))
            EXPECT_FALSE(include.startsWith(QStringLiteral("core/forms/")))
                << source.path.toStdString() << " includes " << include.toStdString();
    }
    EXPECT_GT(checked, 40);
}

TEST(GuiLayers, CoreIsQtCoreOnly)
{
    const QSet<QString> guiHeaders = headersIn(QStringLiteral(QOMA_QT_GUI_HEADERS));
    ASSERT_TRUE(guiHeaders.contains(QStringLiteral("QMouseEvent"))) << QOMA_QT_GUI_HEADERS;
    int checked = 0;
    for (const Source& source : guiSources()) {
        if (source.folder != QStringLiteral("core") && source.folder != QStringLiteral("core/services")) continue;
        ++checked;
        for (const QString& include : systemIncludes(source)) {
            EXPECT_FALSE(guiHeaders.contains(QFileInfo(include).fileName()) ||
                         include.startsWith(QStringLiteral("QtGui/")))
                << source.path.toStdString() << " includes <" << include.toStdString() << ">";
        }
    }
    EXPECT_GT(checked, 20);
    static const QRegularExpression qtGui(QStringLiteral(R"(Qt6::Gui\b)"));
    for (const char* lists : {"core/CMakeLists.txt", "core/services/CMakeLists.txt"}) {
        QFile file(kGui + u'/' + QLatin1String(lists));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << lists;
        EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(qtGui)) << lists << " links Qt Gui";
    }
}

TEST(GuiLayers, OneEventPumpAndOneMessageBox)
{
    for (const Source& source : guiSources()) {
        if (source.path != QStringLiteral("core/Wait.cpp")) {
            EXPECT_FALSE(source.text.contains(QStringLiteral("processEvents")))
                << source.path.toStdString() << " runs the event loop itself; use Util::letEventsRun";
        }
        if (!source.path.startsWith(QStringLiteral("core/forms/QtMessageService."))) {
            EXPECT_FALSE(source.text.contains(QStringLiteral("QMessageBox")))
                << source.path.toStdString() << " shows a box itself; use the MessageService";
        }
    }
}

TEST(GuiLayers, WindowFoldersSeparateLogicFromForms)
{
    // The main window: its forms are forms, its logic and rules are not.
    const auto forms = formsOf(QStringLiteral("mainwindow"));
    EXPECT_TRUE(forms.contains(QStringLiteral("frmMain")));
    EXPECT_TRUE(forms.contains(QStringLiteral("frmAbout")));
    EXPECT_FALSE(forms.contains(QStringLiteral("MainWindowLogic")));
    EXPECT_FALSE(forms.contains(QStringLiteral("MenuRules")));
}

} // namespace
