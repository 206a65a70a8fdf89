#pragma once
// The device link's test set-up: program state with a main window double,
// the parameter list, the object access module over a fake component whose
// device is a simulated drive core, and a program folder with the sample
// description files in its database folder. Each test begins with the
// program's settings empty: a dialog's stored choices of an earlier test do
// not carry over.

#include "FakeComponent.h"
#include "OwnLinkDouble.h"
#include "SampleDrive.h"
#include "link/Schicht4.h"
#include "params/ParaListe.h"
#include "support/FakeShell.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qoma::guitest {

class LinkFixture : public ::testing::Test {
protected:
    LinkFixture()
        : window(test.state),
          list(gui::ParameterContext{&test.state, nullptr}),
          component(drive),
          link(test.state, list, [this] { return component.managerPtr(); }),
          ownLink(test.state)
    {
        TestSettings::clear();
        list.setObjectAccess(&link);
        test.state.gParaListe = &list;
        QDir(test.state.programFolder).mkpath(QStringLiteral("database"));
    }

    QString databasePath(const QString& name) const { return databaseFilePath(test.state.programFolder, name); }
    void installSample(const QString& sample, const QString& as = QString())
    {
        ASSERT_TRUE(installSampleFile(test.state.programFolder, sample, as));
    }
    gui::parameter& param(const char* name)
    {
        gui::parameter* p = list.getParameterByName(QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return *p;
    }

    TestState test;
    FakeShell window;
    gui::ParaListe list;
    sim::DriveCore drive;
    FakeComponent component;
    gui::Schicht4 link;
    OwnLinkDouble ownLink;
};

} // namespace qoma::guitest
