// The help pages against the program: every topic a window asks for has its
// page, every link and picture of a page leads somewhere, and the help call
// shows the page or says why it cannot.

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "base/ui/Help.h"
#include "overview/Overview.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

namespace {

const QString kHelpFolder = QStringLiteral(QZ_SOURCE_DIR "/docs/help");

// An unopenable file gives an empty string, the same as an empty file; linksAndPicturesResolve
// catches that case with its isEmpty check.
QString readText(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Topic names written into the help calls of the sources.
QSet<QString> literalTopics()
{
    // Only a call whose first argument is a QStringLiteral literal matches, with any spacing
    // between the tokens, so Get_Help( QStringLiteral("contents") ...) yields contents; a call
    // passing a variable is not seen, and topics built at run time come from computedTopics
    // instead.
    static const QRegularExpression call(QStringLiteral("Get_Help\\s*\\(\\s*QStringLiteral\\s*\\(\\s*\"([^\"]*)\""));
    QSet<QString> topics;
    // Every .cpp and .h under src is scanned, subfolders included, and the set keeps a topic once
    // however many calls name it.
    QDirIterator it(QStringLiteral(QZ_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = readText(it.next());
        for (auto m = call.globalMatch(text); m.hasNext();)
            topics.insert(m.next().captured(1));
    }
    return topics;
}

// Topics of the windows that pick theirs at run time.
QSet<QString> computedTopics()
{
    QSet<QString> topics;
    // Kinds 0 to 9, ten in all, are asked for; kinds that share a topic add a single entry.
    for (int kind = 0; kind <= 9; ++kind)
        topics.insert(OverviewHelpTopic(kind));
    return topics;
}

} // namespace

class TestHelpPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyTopicHasItsPage_data()
    {
        QTest::addColumn<QString>("topic");
        // The literal scan runs once for the whole table; if its pattern stopped matching, the
        // table would quietly shrink to the computed and planned topics.
        const QSet<QString> found = literalTopics();
        // The scan itself must see the calls it is there to check.
        QVERIFY(found.contains(QStringLiteral("contents")));
        QVERIFY(found.contains(QStringLiteral("ProgramSetup")));
        // Windows that are still to come ask for these.
        QSet<QString> topics = found + computedTopics();
        for (const char *planned : {"Keypad", "TrendRecorder", "StatusandDiagnosticsPanel", "VisualSetup"})
            topics.insert(QString::fromLatin1(planned));
        // QSet order is unspecified, so the rows are sorted to come out in the same order on every
        // run.
        QStringList sorted = topics.values();
        sorted.sort();
        for (const QString &t : std::as_const(sorted))
            QTest::newRow(qPrintable(t)) << t;
    }
    void everyTopicHasItsPage()
    {
        QFETCH(QString, topic);
        // A topic maps straight to <topic>.html in the source help folder, with no search of other
        // folders.
        const QString page = kHelpFolder + QLatin1Char('/') + topic + QStringLiteral(".html");
        QVERIFY2(QFileInfo(page).isFile(), qPrintable(QStringLiteral("no help page ") + page));
        const QString text = readText(page);
        // Written for a technician: what it is for, the controls, an example.
        for (const char *section : {"What it is for", "Controls", "Example"})
            QVERIFY2(text.contains(QString::fromLatin1(section)), section);
    }

    void linksAndPicturesResolve_data()
    {
        QTest::addColumn<QString>("page");
        const QStringList pages = QDir(kHelpFolder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
        QVERIFY(pages.contains(QStringLiteral("contents.html")));
        for (const QString &p : pages)
            QTest::newRow(qPrintable(p)) << p;
    }
    void linksAndPicturesResolve()
    {
        QFETCH(QString, page);
        // Only double-quoted href and src values are captured; src="img/x.png" yields img/x.png.
        static const QRegularExpression ref(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""));
        const QString text = readText(kHelpFolder + QLatin1Char('/') + page);
        QVERIFY(!text.isEmpty());
        for (auto m = ref.globalMatch(text); m.hasNext();) {
            const QUrl url(m.next().captured(1));
            // An absolute URL is not followed: it passes only with the https or mailto scheme, so
            // a plain http link fails the row.
            if (!url.scheme().isEmpty()) {
                QVERIFY2(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("mailto"),
                         qPrintable(url.toString()));
                continue;
            }
            if (url.path().isEmpty())
                continue; // an anchor of the page itself
            QVERIFY2(!url.path().contains(QLatin1String("..")), qPrintable(url.toString()));
            // Query and fragment are not part of path(), so for "setup.html#keys" only setup.html
            // is looked for.
            const QString target = QDir(kHelpFolder).filePath(url.path());
            QVERIFY2(QFileInfo(target).isFile(), qPrintable(page + QStringLiteral(" -> ") + url.toString()));
        }
    }

    void helpShowsThePageOrSaysWhy_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<QString>("message"); // %1: the page or the folders
        QTest::newRow("page shown") << "ProgramSetup" << true << QString();
        QTest::newRow("no such page")
            << "NoSuchTopic" << true
            << QStringLiteral("There is no help page for \"NoSuchTopic\". The help pages are looked for in:\r%1");
        QTest::newRow("not a topic name")
            << "../contents" << true
            << QStringLiteral("There is no help page for \"../contents\". The help pages are looked for in:\r%1");
        QTest::newRow("no browser") << "contents" << false
                                    << QStringLiteral("The help page could not be shown: no web browser answered. "
                                                      "Open this file in a web browser:\r%1");
    }
    void helpShowsThePageOrSaysWhy()
    {
        QFETCH(QString, topic);
        QFETCH(bool, browser);
        QFETCH(QString, message);
        TestEnvironment env;
        QList<QUrl> shown;
        // The viewer records every URL it is handed and answers with the row's browser flag, so
        // the no-browser row sees its launch refused.
        setHelpViewer([&shown, browser](const QUrl &url) {
            shown << url;
            return browser;
        });
        ScriptedPrompter prompts;
        const QString page = kHelpFolder + QLatin1Char('/') + topic + QStringLiteral(".html");
        // %1 becomes the page path when the page exists, as in the no-browser row, and otherwise
        // the help folders joined by \r, one per line of the message.
        if (!message.isEmpty())
            prompts.expect(message.arg(QFileInfo(page).isFile() ? page : HelpFolders().join(QLatin1Char('\r'))), Ok,
                           PromptKind::Warning);
        const bool ok = Get_Help(topic);
        // The viewer is cleared before the checks, because a failing QCOMPARE returns at once and
        // would leave installed a lambda holding a reference to this local list.
        setHelpViewer(nullptr);
        // Get_Help returns true only in the row that expects no message.
        QCOMPARE(ok, message.isEmpty());
        // Whenever the page file exists, the viewer was called exactly once with its local-file
        // URL, even when it then refused; otherwise it was never called.
        if (QFileInfo(page).isFile())
            QCOMPARE(shown, QList<QUrl>({QUrl::fromLocalFile(page)}));
        else
            QVERIFY(shown.isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void pagesBesideTheProgramComeFirst()
    {
        TestEnvironment env;
        QDir(env.folder()).mkpath(QStringLiteral("help"));
        const QString own = env.path(QStringLiteral("help/contents.html"));
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<p>local</p>");
        f.close();
        // A help folder made in the environment's folder wins for the contents page it holds,
        // while ProgramSetup, which it lacks, still resolves to the source help folder.
        QCOMPARE(HelpPagePath(QStringLiteral("contents")), own);
        QCOMPARE(HelpPagePath(QStringLiteral("ProgramSetup")), kHelpFolder + QStringLiteral("/ProgramSetup.html"));
    }
};

QTEST_MAIN(TestHelpPages)
#include "tst_helppages.moc"
