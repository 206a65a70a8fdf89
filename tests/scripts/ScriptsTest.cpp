// scripts/run and scripts/test as a user calls them. cmake and ctest are
// stand-ins on PATH that write their arguments to a log, so the scripts'
// decisions are seen without a build.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fixtures/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using qoma::testing::readBytes;
using qoma::testing::TempFolder;
using qoma::testing::writeText;

struct ScriptRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string calls; // one line per stand-in call: its name and arguments
};

class Scripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"cmake", "ctest", "ccache"}) {
            const fs::path stand = folder.path() / "bin" / tool;
            fs::create_directories(stand.parent_path());
            writeText(stand, std::string("#!/bin/sh\necho \"") + tool + " $*\" >>'" + log().string() + "'\n");
            ::chmod(stand.c_str(), 0755);
        }
    }
    fs::path log() const { return folder.path() / "calls.log"; }

    ScriptRun run(const std::string& script, const std::string& arguments, const std::string& environment = {}) const
    {
        const fs::path out = folder.path() / "out", err = folder.path() / "err";
        const std::string command = environment + " QOMA_TEST_BUILD_DIR= PATH='" + (folder.path() / "bin").string() + "':\"$PATH\" '" +
                                    std::string(QOMA_SOURCE_DIR) + "/scripts/" + script + "' " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int status = std::system(command.c_str());
        ScriptRun result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readBytes(out);
        result.err = readBytes(err);
        if (fs::exists(log())) result.calls = readBytes(log());
        return result;
    }

    TempFolder folder{"qoma-scripts"};
};

TEST_F(Scripts, RunGivesItsOwnHelpAndBuildsNothing)
{
    for (const char* help : {"--help", "-h"}) {
        const ScriptRun asked = run("run", help);
        EXPECT_EQ(asked.exitCode, 0) << help << asked.err;
        EXPECT_EQ(asked.out.rfind("usage: scripts/run", 0), 0u) << asked.out;
        // The usage line itself names every form of the job count the script takes.
        const std::string usageLine = asked.out.substr(0, asked.out.find('\n'));
        for (const char* form : {"-j N", "-jN", "--jobs N", "--jobs=N"})
            EXPECT_NE(usageLine.find(form), std::string::npos) << form << " missing from: " << usageLine;
        // It tells what it leaves in the user's settings.
        for (const char* said : {"com-registry.ini", "QOMA_PORT_DIR", "TARVELIN/QOMA.conf", "QOMA_RUN_COM"})
            EXPECT_NE(asked.out.find(said), std::string::npos) << said;
        EXPECT_EQ(asked.err, "");
        EXPECT_EQ(asked.calls, "") << "nothing is configured or built for --help";
    }
}

// -j bounds the build as well as the tests: on a shared machine the build
// must not take every core.
TEST_F(Scripts, TestBoundsTheBuildJobsAndTheTestsAlike)
{
    const ScriptRun bounded = run("test", "-j 2 -R Something");
    EXPECT_EQ(bounded.exitCode, 0) << bounded.err;
    EXPECT_NE(bounded.calls.find("cmake --build build-test -j 2\n"), std::string::npos) << bounded.calls;
    EXPECT_NE(bounded.calls.find("ctest --test-dir build-test --output-on-failure --no-tests=error -j 2 "),
              std::string::npos)
        << bounded.calls;
}

// scripts/run builds the program and its tools only (no tests, no
// benchmarks) and takes -j as scripts/test does; both build through the
// compiler cache when one is installed (here the stand-in on PATH).
TEST_F(Scripts, RunBoundsItsBuildAndBothBuildThroughTheCompilerCache)
{
    const fs::path build = folder.path() / "release";
    const ScriptRun bounded = run("run", "-j 3 /EXPERT", "QOMA_RUN_BUILD_DIR='" + build.string() + "'");
    EXPECT_NE(bounded.calls.find("cmake -S . -B " + build.string() +
                                 " -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOMA_BUILD_TESTS=OFF -DQOMA_BUILD_BENCH=OFF "
                                 "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache\n"),
              std::string::npos)
        << bounded.calls;
    EXPECT_NE(bounded.calls.find("cmake --build " + build.string() + " -j 3\n"), std::string::npos) << bounded.calls;

    for (const char* refused : {"-j", "-j 0", "--jobs x", "-j0", "-j3x", "--jobs="}) {
        fs::remove(log());
        const ScriptRun wrong = run("run", refused);
        EXPECT_EQ(wrong.exitCode, 2) << refused;
        EXPECT_NE(wrong.err.find("needs a number of jobs at once"), std::string::npos) << wrong.err;
        EXPECT_EQ(wrong.calls, "") << refused << ": nothing is built";
    }

    fs::remove(log());
    const ScriptRun tests = run("test", "-j 2 -R Something");
    EXPECT_NE(tests.calls.find("-DQOMA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER_LAUNCHER=ccache "
                               "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache\n"),
              std::string::npos)
        << tests.calls;
}

// The job count is taken written as one word too, wherever it stands among
// qoma's arguments, which pass through; an option of neither is refused
// before anything is configured or built.
TEST_F(Scripts, RunTakesEveryFormOfTheJobCountAndRefusesAnUnknownOption)
{
    const fs::path build = folder.path() / "release";
    const std::string environment = "QOMA_RUN_BUILD_DIR='" + build.string() + "'";
    struct Case {
        const char* arguments;
        const char* jobs;
    };
    for (const Case& c : {Case{"-j3", "3"}, Case{"--jobs=5", "5"}, Case{"/EXPERT=318205 -j2 axis.qrx", "2"},
                          Case{"--jobs 4 /PROTOCOL=ModbusTCP", "4"}}) {
        fs::remove(log());
        const ScriptRun taken = run("run", c.arguments, environment);
        EXPECT_NE(taken.calls.find("cmake --build " + build.string() + " -j " + c.jobs + "\n"), std::string::npos)
            << c.arguments << "\n"
            << taken.calls;
        EXPECT_EQ(taken.err.find("unknown option"), std::string::npos) << c.arguments << taken.err;
    }
    for (const char* refused : {"-x", "--version", "/AUTO -k", "-J3"}) {
        fs::remove(log());
        const ScriptRun wrong = run("run", refused, environment);
        EXPECT_EQ(wrong.exitCode, 2) << refused;
        EXPECT_NE(wrong.err.find("unknown option"), std::string::npos) << refused << wrong.err;
        EXPECT_EQ(wrong.calls, "") << refused << ": nothing is built";
    }
}

// scripts/run starts the program only once the simulated drive has said
// that its port is linked: a connect before the link exists finds no such COM
// port, and the program says "Fieldbus interface cannot be initialized.". The
// stand-in drive takes a moment before it links its port; the stand-in
// program notes whether the port was there when it started.
// A release tree of stand-ins for scripts/run: the drive takes a moment
// before it links its port (COM9, or the number after --com), then does
// what `serves` says (by default it serves until stopped); the program is
// the shell text given.
class RunOnStandIns : public Scripts {
protected:
    void program(const std::string& text, const std::string& serves = "exec sleep 60")
    {
        fs::create_directories(bin());
        writeText(bin() / "qoma-drivesim",
                  "#!/bin/sh\ncom=9\nwhile [ $# -gt 0 ]; do [ \"$1\" = --com ] && com=$2; shift; done\n"
                  "sleep 1\nmkdir -p \"$QOMA_PORT_DIR\"\n"
                  "ln -s /dev/null \"$QOMA_PORT_DIR/COM$com\"\n"
                  "echo \"Linked as: $QOMA_PORT_DIR/COM$com\"\n" +
                      serves + "\n");
        writeText(bin() / "qoma-regsvr", "#!/bin/sh\nexit 0\n");
        writeText(bin() / "qoma", "#!/bin/sh\n" + text);
        for (const char* tool : {"qoma-drivesim", "qoma-regsvr", "qoma"}) ::chmod((bin() / tool).c_str(), 0755);
    }
    ScriptRun runThem(const std::string& com = "", const std::string& display = "QT_QPA_PLATFORM=offscreen")
    {
        return run("run", "",
                   "QOMA_RUN_COM=" + com + " QOMA_RUN_BUILD_DIR='" + build().string() + "' QOMA_PORT_DIR='" +
                       (folder.path() / "ports").string() + "' " + display);
    }
    fs::path build() const { return folder.path() / "release"; }
    fs::path bin() const { return build() / "bin"; }
    // The component's log as the program writes it: lines ended by a
    // carriage return alone.
    std::string logged(const std::string& lines) const
    {
        return "mkdir -p '" + (bin() / "log").string() + "'\nprintf '" + lines + "' >>'" +
               (bin() / "log" / "Applikation.log").string() + "'\n";
    }
};

TEST_F(RunOnStandIns, StartsTheProgramOnlyOnceTheDrivesPortIsLinked)
{
    const fs::path seen = folder.path() / "seen";
    program("if [ -e \"$QOMA_PORT_DIR/COM9\" ]; then echo linked; else echo missing; fi >'" + seen.string() + "'\n");
    const ScriptRun started = runThem();
    EXPECT_EQ(started.exitCode, 0) << started.out << started.err;
    EXPECT_EQ(readBytes(seen), "linked\n") << started.out << started.err;
}

// The run says in one line whether the program connected: its status poll
// reads the drive's status word, which the connect itself reads only once.
// A program that ends before that could not connect; its exit status is the
// run's.
TEST_F(RunOnStandIns, SaysInOneLineWhetherTheProgramConnected)
{
    const std::string connected = "scripts/run: qoma is connected to the simulated drive as COM9\n";
    const std::string readOnce = "#1: read 1.1 = 0x5301 21249\r#1: read 28.2 = 0x4004 16388\r";
    // Polled: it ends once the run has said so (a minute at most).
    const fs::path out = folder.path() / "out";
    program(logged(readOnce + "#1: read 28.5 = 0x0000 0\r#1: read 28.2 = 0x4004 16388\r") +
            "for i in $(seq 600); do grep -q 'is connected' '" + out.string() + "' && exit 0; sleep 0.1; done\n"
            "exit 4\n");
    const ScriptRun polled = runThem();
    EXPECT_EQ(polled.exitCode, 0) << polled.out << polled.err;
    EXPECT_NE(polled.out.find(connected), std::string::npos) << polled.out;
    EXPECT_EQ(polled.out.find("could not connect"), std::string::npos) << polled.out;

    // Read once by the connect, then ended: not connected. An earlier run's
    // log says nothing of this one.
    program(logged(readOnce) + "exit 3\n");
    writeText(bin() / "log" / "Applikation.log", readOnce + readOnce);
    const ScriptRun ended = runThem();
    EXPECT_EQ(ended.exitCode, 3) << ended.out << ended.err;
    EXPECT_EQ(ended.out.find(connected), std::string::npos) << ended.out;
    EXPECT_NE(ended.out.find("scripts/run: qoma could not connect to the simulated drive as COM9: qoma ended first"),
              std::string::npos)
        << ended.out;
}

// Each run keeps its connection settings in a folder of its COM number: the
// command a run without a display prints connects to that run's drive
// although a run on another number came after it. The stand-in program says
// which COM number the settings in its /CONFIG folder name.
TEST_F(RunOnStandIns, ThePrintedCommandConnectsToItsOwnRunAfterARunOnAnotherNumber)
{
    const std::string saysItsPort =
        "for a in \"$@\"; do case \"$a\" in /CONFIG=*) config=${a#/CONFIG=};; esac; done\n"
        "sed -n 's:.*<InterfaceID>\\(.*\\)</InterfaceID>.*:connects to COM\\1:p' "
        "\"$config/xml/LastSettings.xml\"\n";
    // Without a display the run prints the command and serves the drive,
    // which here ends at once.
    program(saysItsPort, "exit 0");
    const ScriptRun printing = runThem("29", "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM=");
    ASSERT_EQ(printing.exitCode, 0) << printing.out << printing.err;
    const std::string lead = "  xvfb-run -a ", tail = "(while this script serves the drive)";
    const auto start = printing.out.find(lead + bin().string() + "/qoma ");
    ASSERT_NE(start, std::string::npos) << printing.out;
    const auto end = printing.out.find(tail, start);
    ASSERT_NE(end, std::string::npos) << printing.out;
    std::string printed = printing.out.substr(start + lead.size(), end - start - lead.size());
    printed.erase(printed.find_last_not_of(' ') + 1);

    const ScriptRun other = runThem("28");
    EXPECT_NE(other.out.find("connects to COM28\n"), std::string::npos) << other.out << other.err;

    const fs::path said = folder.path() / "said";
    const int status = std::system((printed + " >'" + said.string() + "' 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
    EXPECT_EQ(readBytes(said), "connects to COM29\n") << printed;
}

// scripts/tsan hands the tests the Qt suppressions in front of the options:
// its defaults, or a user's own TSAN_OPTIONS, which replace the defaults and,
// coming later, win over the suppressions when they name a file of their own.
TEST_F(Scripts, TsanPassesTheQtSuppressionsAndKeepsTheUsersOptions)
{
    // A ctest stand-in that also records the options the tests would get.
    writeText(folder.path() / "bin" / "ctest",
              "#!/bin/sh\necho \"ctest TSAN_OPTIONS=$TSAN_OPTIONS\" >>'" + log().string() + "'\n");
    const std::string suppressions = "suppressions='" + std::string(QOMA_SOURCE_DIR) + "/scripts/tsan.supp':";
    struct Case {
        const char* environment;
        std::string options;
    };
    const Case cases[] = {
        {"", suppressions + "halt_on_error=1:second_deadlock_stack=1"},
        {"TSAN_OPTIONS=halt_on_error=0:report_signal_unsafe=0", suppressions + "halt_on_error=0:report_signal_unsafe=0"},
    };
    for (const Case& c : cases) {
        fs::remove(log());
        const ScriptRun tsan = run("tsan", "-R Something", std::string("QOMA_TSAN_BUILD_DIR=tsan-build ") + c.environment);
        EXPECT_EQ(tsan.exitCode, 0) << c.environment << tsan.err;
        EXPECT_NE(tsan.calls.find("ctest TSAN_OPTIONS=" + c.options + "\n"), std::string::npos)
            << c.environment << "\n"
            << tsan.calls;
    }
    EXPECT_TRUE(fs::is_regular_file(fs::path(QOMA_SOURCE_DIR) / "scripts" / "tsan.supp"));
}

} // namespace
