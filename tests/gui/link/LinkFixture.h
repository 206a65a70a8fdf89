#pragma once
// The device link's test set-up: program state with a main window double,
// the parameter list, the object access module over a fake component whose
// device is a simulated drive core, and a program folder with the sample
// description files in its database folder.

#include "FakeComponent.h"
#include "OwnLinkDouble.h"
#include "link/Schicht4.h"
#include "params/ParaListe.h"
#include "support/FakeMainWindow.h"
#include "support/TestState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qoma::guitest {

inline const QString kSampleDatabase = QStringLiteral(QOMA_SOURCE_DIR "/gui/data/database");

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture()
        : window(test.state),
          list(gui::ParameterContext{&test.state, nullptr}),
          component(drive),
          link(test.state, list, [this] { return component.managerPtr(); }),
          ownLink(test.state)
    {
        list.setObjectAccess(&link);
        test.state.gParaListe = &list;
        QDir(test.state.programFolder).mkpath(QStringLiteral("database"));
    }

    QString databasePath(const QString& name) const
    {
        return QDir(test.state.programFolder).filePath(QStringLiteral("database/") + name);
    }
    // Copies a sample file into the program folder's database folder, under
    // another name when given.
    void installSample(const QString& sample, const QString& as = QString())
    {
        ASSERT_TRUE(QFile::copy(kSampleDatabase + u'/' + sample, databasePath(as.isEmpty() ? sample : as)));
    }
    gui::parameter& param(const char* name)
    {
        gui::parameter* p = list.getParameterByName(QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return *p;
    }

    TestState test;
    FakeMainWindow window;
    gui::ParaListe list;
    sim::DriveCore drive;
    FakeComponent component;
    gui::Schicht4 link;
    OwnLinkDouble ownLink;
};

} // namespace qoma::guitest
