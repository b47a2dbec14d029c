// cmake --install into a fresh prefix: every file where a Linux desktop
// program keeps it, the installed programs run, and the program folder rule
// finds help and manual there from bin/.

#include "TestEnvironment.h"
#include "base/AppState.h"
#include "base/ui/Help.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The whole case depends on this directory: a failed QTemporaryDir leaves no prefix to
        // install into, so every later slot would fail for an unrelated reason.
        QVERIFY(m_prefix.isValid());
        QProcess p;
        // Merged channels let the failure message below carry cmake's errors as well as its normal
        // output.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // QZ_CMAKE_COMMAND and QZ_BINARY_DIR must expand to string literals, since QStringLiteral
        // only accepts literals; the install goes into m_prefix, never into a system prefix.
        p.start(QStringLiteral(QZ_CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(QZ_BINARY_DIR),
                                                   QStringLiteral("--prefix"), m_prefix.path()});
        // Up to two minutes for the install; a timeout fails the case before any layout slot runs.
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    }

    void layout_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("executable");
        // Each program must carry the executable bit and each data file must not, because layout()
        // compares the flag both ways.
        for (const char *program : {"bin/qzlink", "bin/qzctl", "bin/qzsim"})
            QTest::newRow(program) << QString::fromLatin1(program) << true;
        for (const char *file :
             {"share/qzlink/QZM.PDF", "share/qzlink/help/contents.html", "share/qzlink/help/Keypad.html",
              "share/qzlink/help/help.css", "share/qzlink/help/images/main.png", "share/applications/qzlink.desktop",
              "share/icons/hicolor/scalable/apps/qzlink.svg", "share/mime/packages/qzlink.xml"})
            QTest::newRow(file) << QString::fromLatin1(file) << false;
    }
    void layout()
    {
        QFETCH(QString, file);
        QFETCH(bool, executable);
        // Every row is a path relative to the prefix, so the same table holds for any prefix.
        const QFileInfo info(m_prefix.filePath(file));
        QVERIFY2(info.isFile(), qPrintable(info.filePath()));
        QCOMPARE(info.isExecutable(), executable);
        // A zero-byte file counts as missing, so an empty placeholder cannot pass.
        QVERIFY(info.size() > 0);
    }

    void everyHelpPageInstalled()
    {
        // Both lists come from the same QDir call, so any extra, missing or renamed page makes the
        // compare fail.
        const QStringList source =
            QDir(QStringLiteral(QZ_SOURCE_DIR "/docs/help")).entryList({QStringLiteral("*.html")}, QDir::Files);
        const QStringList installed = QDir(m_prefix.filePath(QStringLiteral("share/qzlink/help")))
                                          .entryList({QStringLiteral("*.html")}, QDir::Files);
        QCOMPARE(installed, source);
    }

    void desktopEntryIsValid()
    {
        const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // A missing validator skips this slot instead of failing it, so machines without
        // desktop-file-utils still run the rest.
        if (validate.isEmpty())
            QSKIP("desktop-file-validate is not installed (scripts/install-deps.sh installs desktop-file-utils)");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(validate, {m_prefix.filePath(QStringLiteral("share/applications/qzlink.desktop"))});
        QVERIFY(p.waitForFinished(30000));
        const QByteArray out = p.readAll();
        // Exit code 0 is not enough: any printed warning also fails, and the output becomes the
        // failure message.
        QVERIFY2(p.exitCode() == 0 && out.trimmed().isEmpty(), out.constData());
    }

    void installedCommandLineRuns()
    {
        QProcess p;
        // Starts the installed copy rather than the build-tree one, so this proves the program
        // runs from the prefix.
        p.start(m_prefix.filePath(QStringLiteral("bin/qzctl")), {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("--program-folder"));
    }

    // What the installed program does at start: its folder is share/qzlink,
    // where help pages and the manual are.
    void programFindsItsFilesFromBin()
    {
        TestEnvironment env;
        const QString shared = QDir::cleanPath(m_prefix.filePath(QStringLiteral("share/qzlink")));
        // From prefix/bin the folder resolves to the cleaned prefix/share/qzlink.
        QCOMPARE(programFolderFor(m_prefix.filePath(QStringLiteral("bin"))), shared);
        // Set the same way the program does at start, so HelpPagePath and the manual lookup below
        // resolve inside the installed tree.
        appState().ProgramFolder = programFolderFor(m_prefix.filePath(QStringLiteral("bin")));
        QCOMPARE(HelpPagePath(QStringLiteral("Keypad")), shared + QStringLiteral("/help/Keypad.html"));
        QVERIFY(QFileInfo(appState().ProgramFolder + QStringLiteral("/QZM.PDF")).isFile());
    }

    void buildTreeKeepsTheProgramsFolder_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("executableFolder");
        QTest::addColumn<QString>("expected");
        // make names a folder to create beside the executable's; an empty make creates nothing, so
        // the executable's own folder is kept.
        QTest::newRow("build tree") << QString() << QStringLiteral("build/src") << QStringLiteral("build/src");
        QTest::newRow("bin without share") << QString() << QStringLiteral("opt/bin") << QStringLiteral("opt/bin");
        // The trailing slash on usr/bin/ must still map to usr/share/qzlink.
        QTest::newRow("installed") << QStringLiteral("usr/share/qzlink") << QStringLiteral("usr/bin/")
                                   << QStringLiteral("usr/share/qzlink");
        // share/qzlink exists but the executable sits in programs rather than bin, so the folder
        // stays put.
        QTest::newRow("share beside, not bin")
            << QStringLiteral("app/share/qzlink") << QStringLiteral("app/programs") << QStringLiteral("app/programs");
    }
    void buildTreeKeepsTheProgramsFolder()
    {
        QFETCH(QString, make);
        QFETCH(QString, executableFolder);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QDir dir(root.path());
        QVERIFY(dir.mkpath(executableFolder));
        if (!make.isEmpty())
            QVERIFY(dir.mkpath(make));
        // dir.filePath is not cleaned here, so the result must match it exactly.
        QCOMPARE(programFolderFor(dir.filePath(executableFolder)), dir.filePath(expected));
    }

private:
    // Lives as long as the test object, so every slot sees the same installed tree; it is deleted
    // when the object goes.
    QTemporaryDir m_prefix;
};

// Only a core application object; none of these slots needs a GUI.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
