// The command-line tools' answers to a bad or missing argument: their usage, a clear message,
// a non-zero exit, and nothing written.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Runs the built command-line tools as child processes and checks what they answer to good and bad
// arguments. RunTool starts a tool in a given folder, waits for it to end and returns its exit
// code and both output streams as a ToolRun. The tests walk tables of arguments, each case in a
// fresh temporary folder, so that a file written there shows up as a failure. The tools must
// already stand in the build folder, since they are started from there by path.
struct ToolRun {
    int code = -1;
    std::string out, err;
};

ToolRun RunTool(const char* tool, const QStringList& args, const QString& workDir)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(QString(KESTRUNE_BUILD_DIR "/") + tool, args);
    // False after 60 seconds, and also when the program could not be started. The check doesn't
    // end the function, so the caller still gets a result to compare.
    EXPECT_TRUE(p.waitForFinished(60000)) << tool;
    // The exit code means something only after a normal exit, so a crash is reported on its own.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// A text shorter than the head doesn't match, and an empty head matches every text.
bool StartsWith(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

TEST(ToolsUsage, MkdataPrintsItsUsageAndWritesNothing)
{
    const struct {
        QStringList args;
        int code;
        const char* stdoutHead;
        const char* stderrHead;
    } cases[] = {
        {{"--help"}, 0, "usage: kestrune-mkdata DIR\n", ""},
        {{"-h"}, 0, "usage: kestrune-mkdata DIR\n", ""},
        {{}, 2, "", "usage: kestrune-mkdata DIR\n"},
        {{"--out"}, 2, "", "kestrune-mkdata: unknown option --out\n\nusage: kestrune-mkdata DIR\n"},
        {{"-x", "data"}, 2, "", "kestrune-mkdata: unknown option -x\n\nusage: kestrune-mkdata DIR\n"},
        {{"one", "two"}, 2, "", "usage: kestrune-mkdata DIR\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir work;
        const ToolRun r = RunTool("kestrune-mkdata", c.args, work.path());
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(StartsWith(r.out, c.stdoutHead)) << r.out;
        EXPECT_TRUE(StartsWith(r.err, c.stderrHead)) << r.err;
        // An empty head would match any output, so a case that expects nothing on stdout is
        // compared exactly.
        if (!*c.stdoutHead) {
            EXPECT_EQ(r.out, "");
        }
        // Hidden makes dot files count as written; without NoDotAndDotDot the entries "." and ".."
        // would keep the folder from ever being empty.
        EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}

TEST(ToolsUsage, RenderRefusesBadArgumentsWithAMessage)
{
    const QString data = KESTRUNE_BUILD_DIR;
    // Several values are right up to one detail: 2026-02-30 has the form of a date but no such day
    // exists, and 2026-01-15x is a valid date with a letter after it.
    const struct {
        QStringList change;
        const char* message;
    } cases[] = {
        {{"--date", "2026-13-01"}, "kestrune-render: not a date: 2026-13-01\n"},
        {{"--date", "2026-02-30"}, "kestrune-render: not a date: 2026-02-30\n"},
        {{"--date", "15.01.2026"}, "kestrune-render: not a date: 15.01.2026\n"},
        {{"--date", "2026-01-15x"}, "kestrune-render: not a date: 2026-01-15x\n"},
        {{"--time", "24:00"}, "kestrune-render: not a time: 24:00\n"},
        {{"--time", "21:00pm"}, "kestrune-render: not a time: 21:00pm\n"},
        {{"--time", "21"}, "kestrune-render: not a time: 21\n"},
        {{"--size", "800"}, "kestrune-render: not a size: 800\n"},
        {{"--size", "800x600px"}, "kestrune-render: not a size: 800x600px\n"},
        {{"--size", "8x8"}, "kestrune-render: not a size: 8x8\n"},
        {{"--location", "north"}, "kestrune-render: not a location index: north\n"},
        {{"--location", "-1"}, "kestrune-render: not a location index: -1\n"},
        {{"--location", "999999"}, "kestrune-render: no location 999999 in "},
        {{"--colour", "red"}, "kestrune-render: unknown option --colour\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change.join(' ').toStdString());
        QTemporaryDir work;
        // A complete set of arguments, with the picture going into the watched folder. The case's
        // change is added behind it, so --date or --time then appears twice and the message must
        // name the later value.
        QStringList args{"--data", data, "--date", "2026-01-15", "--time", "21:00", "--out",
                         work.path() + "/sky.png"};
        args << c.change;
        const ToolRun r = RunTool("kestrune-render", args, work.path());
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: kestrune-render"), std::string::npos);
        EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
    QTemporaryDir work;
    const ToolRun help = RunTool("kestrune-render", {"--help"}, work.path());
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(StartsWith(help.out, "usage: kestrune-render --data DIR")) << help.out;
}

} // namespace
