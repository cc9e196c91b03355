// An installed copy: "cmake --install" of this build folder into a temporary prefix gives a
// program that starts and tools that draw the sky from the installed data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

namespace {

TEST(Install, TheInstalledCopyStartsAndDrawsTheSky)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString p = prefix.path();
    QProcess install;
    install.start(KESTRUNE_CMAKE_COMMAND, {"--install", KESTRUNE_BUILD_DIR, "--prefix", p});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    // Executables and data together, the launchers in bin/ pointing at them.
    const QString root = p + "/lib/kestrune/";
    for (const char* name : {"kestrune", "kestrune-mkdata", "kestrune-render"}) {
        SCOPED_TRACE(name);
        const QFileInfo link(p + "/bin/" + name);
        EXPECT_TRUE(link.isExecutable());
        EXPECT_EQ(link.canonicalFilePath(), QFileInfo(root + name).canonicalFilePath());
    }
    for (const char* file : {"Catalogs/SAO/SAO_str.DAT", "Catalogs/SAO/SAO_SORTED.DAT", "OElem.dat",
                             "Cities.dat", "CityZones.dat", "Kestrune.ini", "PPath.dat", "Constellations/Figures.dat",
                             "Symbols/Planets.bmp", "Symbols/Stars/0.bmp"})
        EXPECT_TRUE(QFileInfo::exists(root + file)) << file;
    EXPECT_FALSE(QFileInfo::exists(root + "CMakeCache.txt"));

    QFile entry(p + "/share/applications/kestrune.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    EXPECT_TRUE(lines.contains("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains("Type=Application"));
    EXPECT_TRUE(lines.contains("Name=Kestrune"));
    EXPECT_TRUE(lines.contains("Categories=Education;Science;Astronomy;"));
    EXPECT_TRUE(lines.contains("Exec=" + p + "/bin/kestrune"));
    const QString icon = p + "/share/icons/hicolor/scalable/apps/kestrune.svg";
    EXPECT_TRUE(lines.contains("Icon=" + icon));
    QFile svg(icon);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));

    // The installed tool draws the sky from the installed data.
    const QString png = p + "/sky.png";
    QProcess render;
    render.start(p + "/bin/kestrune-render", {"--data", root, "--date", "2026-01-15", "--time", "21:00",
                                              "--size", "400x300", "--out", png});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage sky(png);
    ASSERT_EQ(sky.size(), QSize(400, 300));
    QSet<QRgb> colours;
    for (int y = 0; y < sky.height(); y += 2)
        for (int x = 0; x < sky.width(); x += 2)
            colours.insert(sky.pixel(x, y));
    EXPECT_GT(colours.size(), 20);  // stars, lines and labels, not one flat colour

    // The installed program starts offscreen and keeps running, with nothing to complain about.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(p + "/bin/kestrune", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished(10000);
    const QString complaints = QString::fromUtf8(program.readAllStandardError());
    EXPECT_FALSE(complaints.contains("Could not")) << complaints.toStdString();
}

} // namespace
