// The update window reached as a user reaches it: the Help menu's "Check for
// updates", the first start, and the proxy link of Program setup, against
// the local HTTPS update server.

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "UpdateServerFixture.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramSetupWindow.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"
#include "update/UpdateCheck.h"
#include "update/UpdateSettings.h"
#include "update/UpdateStatus.h"
#include "update/ui/UpdateAvailableDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

using Page = UpdateAvailableDialog::Page;

namespace {

// qFatal ends the whole run, so callers never receive a null pointer.
template<typename T>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

QString aborted(int code)
{
    return UpdateAbortedText(UpdateStatusText(code));
}

// Requiring the button to be visible and enabled makes the click match what a user could do. A
// failed check only returns from this helper.
void click(QWidget *window, const char *button)
{
    QPushButton *b = child<QPushButton>(window, button);
    QVERIFY2(b->isVisible() && b->isEnabled(), button);
    b->click();
}

// Acts on the update window page by page while the command that opened it
// waits in its modal loop. Each step runs once its page shows (and its
// condition holds); it runs from a timer of its own, because a click may
// open a loop of its own that the poll must see into.
class PageScript
{
public:
    struct Step
    {
        // Compared with currentPage(); the step waits until the dialog shows this page.
        int page;
        std::function<void(UpdateAvailableDialog *)> act;
        // Optional; when empty, the step runs as soon as its page shows.
        std::function<bool(UpdateAvailableDialog *)> ready;
    };

    // Polling starts at once, every millisecond, so the script must exist before the command that
    // opens the dialog. Only the first remaining step is ever checked, so steps run strictly in
    // list order.
    explicit PageScript(QList<Step> steps) : m_steps(std::move(steps))
    {
        m_poll.setInterval(1);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }
    QList<int> acted; // the pages a step ran on
    // Stays false if any step's page never showed while the dialog was up.
    bool done() const { return m_steps.isEmpty(); }

private:
    void poll()
    {
        // Only a visible modal UpdateAvailableDialog on the step's page counts; any other modal
        // window is ignored.
        auto *w = qobject_cast<UpdateAvailableDialog *>(QApplication::activeModalWidget());
        if (m_steps.isEmpty() || !w || !w->isVisible() || w->currentPage() != m_steps.first().page)
            return;
        if (m_steps.first().ready && !m_steps.first().ready(w))
            return;
        // The step is removed before it is scheduled, so a later poll cannot run it a second time.
        const Step step = m_steps.takeFirst();
        acted << step.page;
        // With w as the context, the queued call is dropped if the dialog is destroyed before it
        // runs.
        QTimer::singleShot(0, w, [step, w] { step.act(w); });
    }

    QList<Step> m_steps;
    QTimer m_poll;
};

} // namespace

class TestUpdateWindow : public QObject
{
    Q_OBJECT

    UpdateServerFixture m_server;
    // Registered as the update secret store for the whole run and unregistered in cleanupTestCase.
    SessionSecretStore m_secrets;
    QTemporaryDir m_work;

    // The markup in whatsNew lets the What's new page prove that server text is shown as plain
    // text.
    static TestRelease release(const QString &version)
    {
        TestRelease r;
        r.version = version;
        r.files.insert(QStringLiteral("bin/a.dat"), QByteArray("new data"));
        r.files.insert(QStringLiteral("bin/qzlink"), QByteArray("new program"));
        r.whatsNew = QStringLiteral("<b>Faster</b> transfers.");
        r.license = QStringLiteral("Use at will.");
        return r;
    }

    // Settings as on a computer where the program ran before; the client on
    // the test server's key and certificate.
    void prepare(TestEnvironment &env, const QUrl &control, bool settled = true)
    {
        SettingsStore reg(kUpdateSettingsPath);
        // The first-start marker keeps the first-start page away. firstStartAsksOnce passes false
        // to see that page.
        if (settled)
            SaveFirstStartId(reg, kFirstStartMarker);
        SaveUpdateNotification(reg, false);
        // The control file is stored as a whole address, which ControlFileUrl uses unchanged.
        reg.WriteString(kUpdateServerSection, QStringLiteral("ADDR"), control.toString());
        // The program-wide check and its client outlive each test, so every test sets the key, the
        // authority, the version and the folders again.
        UpdateClient &client = programUpdateCheck().client();
        client.setPublicKey(m_server.publicKey());
        client.setExtraCaCertificates(m_server.ca());
        client.setCurrentVersion(QStringLiteral("1.5.0"));
        client.setInstallFolder(env.path(QStringLiteral("install")));
        client.setWorkFolder(m_work.path());
        // Clears a found update left over from an earlier test, so the status panel reflects this
        // test alone.
        programUpdateCheck().UpdateAvailable = false;
        writeFile(env.path(QStringLiteral("install/bin/a.dat")), "old data");
        writeFile(env.path(QStringLiteral("install/bin/qzlink")), "old program");
    }

    static void showForm(MainWindow &form)
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Stopping every timer except LinkStateWatch keeps timed start-up work, such as the
        // WelcomeTimer and UpdateTimer stopped in firstStartAsksOnce, from opening windows the
        // script does not expect.
        for (QTimer *t : form.findChildren<QTimer *>())
            if (t->objectName() != QStringLiteral("LinkStateWatch"))
                t->stop();
    }

    static QAction *helpMenuItem(MainWindow &form, const QString &text)
    {
        for (QAction *a : child<QMenu>(&form, "HelpMenu")->actions())
            if (a->text() == text)
                return a;
        // qFatal does not return; the nullptr only satisfies the return type.
        qFatal("no Help menu item %s", qPrintable(text));
        return nullptr;
    }

    static void closeForm(MainWindow &form)
    {
        // Closing asks for confirmation, and the prompter answers it with Ok.
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Q_INIT_RESOURCE(resources);
        QString error;
        // Started without proxy credentials here.
        QVERIFY2(m_server.start(&error), qPrintable(error));
        QVERIFY(m_work.isValid());
        setUpdateSecretStore(&m_secrets);
    }
    // Unregisters the store before m_secrets is destroyed with the test object.
    void cleanupTestCase() { setUpdateSecretStore(nullptr); }

    void updateFromTheHelpMenu_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("lastPage"); // the page the user leaves last
        QTest::addColumn<bool>("cancelThere");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("installed");
        // lastPage is the page of the last scripted step. A tampered file is only caught after
        // FilesNext, and a failed replace or a saved release shows up after the restart step, each
        // through its expected prompt.
        QTest::newRow("installed") << "installed" << int(Page::RestartPage) << false << QString() << true;
        QTest::newRow("tampered file") << "tampered" << int(Page::FilesPage) << false
                                       << aborted(UpdateStatus::SignatureError) << false;
        QTest::newRow("cancel on licence") << "cancel-licence" << int(Page::LicensePage) << true << QString() << false;
        QTest::newRow("cancel at restart") << "cancel-restart" << int(Page::RestartPage) << true << QString() << false;
        QTest::newRow("a file cannot be replaced")
            << "replace-fails" << int(Page::RestartPage) << false << aborted(UpdateStatus::FileReplaceError) << false;
        QTest::newRow("install folder not ours")
            << "saved" << int(Page::RestartPage) << false
            << QStringLiteral("The update was downloaded and verified, but this program's folder cannot be changed by "
                              "you, so no file was replaced. The verified files were saved in:\r%1/release-2.0\r"
                              "Install them with the system's software tools or ask your administrator.")
                   .arg(m_work.path())
            << false;
    }
    void updateFromTheHelpMenu()
    {
        QFETCH(QString, kind);
        QFETCH(int, lastPage);
        QFETCH(bool, cancelThere);
        QFETCH(QString, message);
        QFETCH(bool, installed);
        TestEnvironment env(TestEnvironment::BuiltTables);
        TestRelease r = release(QStringLiteral("2.0"));
        // Swaps the release for two files whose layout collides with the install prepared below.
        if (kind == QLatin1String("replace-fails")) {
            r.files.clear();
            r.files.insert(QStringLiteral("a.dat"), QByteArray("new data"));
            r.files.insert(QStringLiteral("lib/qzlink"), QByteArray("new program"));
        }
        const QUrl control = m_server.publish(kind, r);
        prepare(env, control);
        const QString install = env.path(QStringLiteral("install"));
        // Same size as the signed content, so only the hash check can catch it.
        if (kind == QLatin1String("tampered"))
            m_server.writeFile(kind, QStringLiteral("bin/qzlink"), "NEW PROGRAM"); // same size, other bytes
        if (kind == QLatin1String("replace-fails")) {
            // "a.dat" is swapped in first; "lib/qzlink" cannot be, because a
            // file stands where its folder must be. "a.dat" must come back.
            writeFile(install + QStringLiteral("/a.dat"), "old data");
            writeFile(install + QStringLiteral("/lib"), "a file where the release wants a folder");
        }
        // An empty install folder makes the client save the release under the work folder; the
        // expected message names release-2.0 there.
        if (kind == QLatin1String("saved"))
            programUpdateCheck().client().setInstallFolder(QString());
        const auto before = snapshot(install);

        MainWindow form;
        showForm(form);
        auto *dialog = child<UpdateAvailableDialog>(&form, "UpdateAvailableDialog");
        int restarts = 0;
        // The restart is swapped for a counter, so installing never restarts the test process.
        dialog->restartProgram = [&restarts] { ++restarts; };
        ScriptedPrompter prompts;
        if (!message.isEmpty())
            prompts.expect(message, Ok, kind == QLatin1String("saved") ? PromptKind::Information : PromptKind::Error);

        const QList<int> forward = {Page::CheckPage,   Page::AvailablePage, Page::WhatsNewPage,
                                    Page::LicensePage, Page::FilesPage,     Page::RestartPage};
        const QHash<int, std::function<void(UpdateAvailableDialog *)>> next = {
            {Page::CheckPage, [](UpdateAvailableDialog *w) { click(w, "CheckNow"); }},
            {Page::AvailablePage, [](UpdateAvailableDialog *w) { click(w, "UpdateNow"); }},
            {Page::WhatsNewPage,
             [r](UpdateAvailableDialog *w) {
                 // Server text is shown as it is, never as markup.
                 QCOMPARE(child<QPlainTextEdit>(w, "WhatsNewText")->toPlainText(), r.whatsNew);
                 click(w, "WhatsNewNext");
             }},
            {Page::LicensePage,
             [r](UpdateAvailableDialog *w) {
                 QCOMPARE(child<QPlainTextEdit>(w, "LicenseText")->toPlainText(), r.license);
                 QVERIFY(!child<QPushButton>(w, "LicenseNext")->isEnabled());
                 child<QCheckBox>(w, "LicenseAccept")->click();
                 click(w, "LicenseNext");
             }},
            {Page::FilesPage,
             [](UpdateAvailableDialog *w) {
                 QCOMPARE(child<QListWidget>(w, "FileList")->count(), 2);
                 QCOMPARE(child<QLabel>(w, "FileCount")->text(), QStringLiteral("2"));
                 click(w, "FilesNext");
             }},
            {Page::RestartPage,
             [](UpdateAvailableDialog *w) {
                 auto *bar = child<QProgressBar>(w, "FileProgress");
                 QCOMPARE(bar->value(), bar->maximum());
                 QCOMPARE(child<QLabel>(w, "ActiveFile")->text(), QStringLiteral("Downloading qzlink"));
                 click(w, "RestartNow");
             }},
        };
        const QHash<int, const char *> cancel = {{Page::LicensePage, "LicenseCancel"},
                                                 {Page::RestartPage, "RestartCancel"}};
        // Builds one step for each page from CheckPage up to lastPage. On lastPage it takes the
        // cancel button when cancelThere is set.
        QList<PageScript::Step> steps;
        for (int page : forward) {
            if (page == lastPage && cancelThere)
                steps.append({page, [name = cancel.value(page)](UpdateAvailableDialog *w) { click(w, name); }, {}});
            else
                steps.append({page, next.value(page), {}});
            if (page == lastPage)
                break;
        }
        // Created before the trigger below, whose modal loop the script acts inside.
        PageScript script(steps);
        // Counts requests under /bin/ so far, so a cancel at the licence can be shown to fetch
        // nothing.
        const int requests = m_server.requestLog().count(QStringLiteral("/bin/"));

        // The trigger returns only once the modal dialog has ended, so every check below sees the
        // final state.
        helpMenuItem(form, QStringLiteral("Check for updates"))->trigger();

        // Every step ran, the last one on lastPage, and the dialog is closed.
        QVERIFY(script.done());
        QCOMPARE(script.acted.last(), lastPage);
        QVERIFY(!dialog->isVisible());
        VERIFY_PROMPTS_DONE(prompts);
        // Only a real install restarts, and it restarts exactly once.
        QCOMPARE(restarts, installed ? 1 : 0);
        if (installed) {
            for (auto it = r.files.cbegin(); it != r.files.cend(); ++it)
                QCOMPARE(readFile(install + QLatin1Char('/') + it.key()), it.value());
        } else {
            QCOMPARE(snapshot(install), before);
        }
        if (kind == QLatin1String("saved"))
            QCOMPARE(readFile(m_work.path() + QStringLiteral("/release-2.0/bin/qzlink")), r.files.value("bin/qzlink"));
        // Nothing is fetched before the licence is accepted.
        if (kind == QLatin1String("cancel-licence"))
            QCOMPARE(m_server.requestLog().count(QStringLiteral("/bin/")), requests);
        // The panel tells of an update only while one is waiting.
        QCOMPARE(child<QWidget>(&form, "STATUSPANEL4")->isVisible(), !installed && kind != QLatin1String("saved"));
        closeForm(form);
    }

    void checkNowTellsTheResult_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("found");
        QTest::newRow("newer") << "newer" << QString() << true;
        QTest::newRow("same version") << "same" << kNoUpdateText << false;
        QTest::newRow("unsigned") << "unsigned" << aborted(UpdateStatus::SignatureError) << false;
        QTest::newRow("bad signature") << "stranger" << aborted(UpdateStatus::SignatureError) << false;
        QTest::newRow("plain http") << "http" << aborted(UpdateStatus::IncorrectSource) << false;
    }
    void checkNowTellsTheResult()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(bool, found);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const QString name = QStringLiteral("check-") + kind;
        QUrl control;
        // "same" publishes 1.5.0, equal to the client's version; every other kind publishes 2.0.
        const TestRelease r = release(kind == QLatin1String("same") ? QStringLiteral("1.5.0") : QStringLiteral("2.0"));
        if (kind == QLatin1String("unsigned")) {
            control = m_server.publishControlFile(name, UpdateServerFixture::manifestBody(r));
        } else if (kind == QLatin1String("stranger")) {
            control = m_server.publishControlFile(
                name, SignUpdateManifest(UpdateServerFixture::manifestBody(r), m_server.strangerSecretKey()));
        } else {
            control = m_server.publish(name, r);
            // Only the scheme changes; the client must refuse the address before fetching it.
            if (kind == QLatin1String("http"))
                control.setScheme(QStringLiteral("http"));
        }
        prepare(env, control);
        MainWindow form;
        showForm(form);
        ScriptedPrompter prompts;
        if (!message.isEmpty())
            prompts.expect(message, Ok,
                           found || kind == QLatin1String("same") ? PromptKind::Information : PromptKind::Error);
        // The number of prompts expected, which the second step waits for.
        const int asked = message.isEmpty() ? 0 : 1;
        QStringList labels;
        // The first step records the status label before the check. The second records it after
        // the check has ended, once any prompt was answered.
        PageScript script({
            {Page::CheckPage,
             [&labels](UpdateAvailableDialog *w) {
                 labels << child<QLabel>(w, "lblUpdateLabelStatus")->text();
                 click(w, "CheckNow");
             },
             {}},
            // What the window shows once the check has ended.
            {found ? Page::AvailablePage : Page::CheckPage,
             [&labels](UpdateAvailableDialog *w) {
                 labels << child<QLabel>(w, "lblUpdateLabelStatus")->text();
                 w->close();
             },
             [&prompts, asked](UpdateAvailableDialog *) { return prompts.asked().size() == asked; }},
        });
        helpMenuItem(form, QStringLiteral("Check for updates"))->trigger();
        VERIFY_PROMPTS_DONE(prompts);
        // An error closes the window; otherwise the result stays on it.
        const bool errorShown = !message.isEmpty() && kind != QLatin1String("same");
        // An error closes the window, so the second step never runs and done() stays false.
        QCOMPARE(script.done(), !errorShown);
        // Before the check, the label shows the "updates might be" text in every row.
        QCOMPARE(labels.first(), kUpdatesMightBeText);
        if (!errorShown)
            QCOMPARE(labels.last(), found ? kUpdateAvailableText : kUpdatesMightBeText);
        QCOMPARE(child<QWidget>(&form, "STATUSPANEL4")->isVisible(), found);
        closeForm(form);
    }

    void abortDuringTheDownloadChangesNothing()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        TestRelease r = release(QStringLiteral("2.0"));
        // 48 << 20 is 50331648 bytes, so the download lasts long enough for Abort to land while it
        // is still running.
        r.files.insert(QStringLiteral("bin/qzlink"), QByteArray(48 << 20, 'x'));
        prepare(env, m_server.publish(QStringLiteral("abort"), r));
        const QString install = env.path(QStringLiteral("install"));
        const auto before = snapshot(install);
        MainWindow form;
        showForm(form);
        auto *dialog = child<UpdateAvailableDialog>(&form, "UpdateAvailableDialog");
        int restarts = 0;
        dialog->restartProgram = [&restarts] { ++restarts; };
        ScriptedPrompter prompts;
        // The confirmation offers Yes and Cancel, and the prompter answers Yes.
        prompts.expect(QStringLiteral("Abort update process?"), Yes, PromptKind::Confirmation, Yes | Cancel);
        // The DownloadPage step waits until the progress bar has moved past zero. A RestartPage
        // step fails the test if the download still finishes.
        PageScript script({
            {Page::CheckPage, [](UpdateAvailableDialog *w) { click(w, "CheckNow"); }, {}},
            {Page::AvailablePage, [](UpdateAvailableDialog *w) { click(w, "UpdateNow"); }, {}},
            {Page::WhatsNewPage, [](UpdateAvailableDialog *w) { click(w, "WhatsNewNext"); }, {}},
            {Page::LicensePage,
             [](UpdateAvailableDialog *w) {
                 child<QCheckBox>(w, "LicenseAccept")->click();
                 click(w, "LicenseNext");
             },
             {}},
            {Page::FilesPage, [](UpdateAvailableDialog *w) { click(w, "FilesNext"); }, {}},
            {Page::DownloadPage, [](UpdateAvailableDialog *w) { click(w, "AbortUpdate"); },
             [](UpdateAvailableDialog *w) { return child<QProgressBar>(w, "FileProgress")->value() > 0; }},
            {Page::RestartPage, [](UpdateAvailableDialog *) { QFAIL("download went on after Abort"); }, {}},
        });
        helpMenuItem(form, QStringLiteral("Check for updates"))->trigger();
        VERIFY_PROMPTS_DONE(prompts);
        // The script stopped at the download page, so no later page ever showed.
        QCOMPARE(script.acted.last(), int(Page::DownloadPage));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(restarts, 0);
        QCOMPARE(snapshot(install), before);
        // Aborting removes the stage as well as leaving the install unchanged.
        QCOMPARE(QDir(m_work.path()).entryList({QStringLiteral("stage-*")}, QDir::Dirs), QStringList());
        closeForm(form);
    }

    void firstStartAsksOnce_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes, notify me") << true;
        QTest::newRow("no, manually") << false;
    }
    void firstStartAsksOnce()
    {
        QFETCH(bool, yes);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const QUrl control = m_server.publish(QStringLiteral("first-start"), release(QStringLiteral("2.0")));
        // settled is false, so there is no first-start marker and the window opens on the
        // first-start page.
        prepare(env, control, false);
        // Counts requests for the control file so far; only a "yes" answer should add to them.
        const int requests = m_server.requestLog().count(control.path());
        ScriptedPrompter prompts;
        PageScript script({
            {Page::FirstStartPage,
             [yes](UpdateAvailableDialog *w) {
                 QCOMPARE(w->windowTitle(), QStringLiteral("Check for Update"));
                 // Either choice sets the start-up boxes the same way.
                 child<QRadioButton>(w, yes ? "R1" : "R2")->click();
                 QCOMPARE(child<QCheckBox>(w, "AutoUpdateNoteCheckBox")->isChecked(), yes);
                 QCOMPARE(child<QCheckBox>(w, "AutoUpdateNoteCheckBox2")->isChecked(), yes);
                 click(w, "FirstStartClose");
             },
             {}},
        });
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        child<QTimer>(&form, "WelcomeTimer")->stop(); // the welcome window is not under test
        // QTRY_VERIFY keeps the event loop running until the condition holds or its timeout
        // passes.
        QTRY_VERIFY(script.done());
        // Waits for the silent check started after the choice to end before looking at settings
        // and requests.
        QTRY_VERIFY(!child<QTimer>(&form, "UpdateTimer")->isActive()
                    && !child<UpdateAvailableDialog>(&form, "UpdateAvailableDialog")->isVisible());
        // Stops the timers left after the silent check, so nothing opens while the results are
        // read.
        for (QTimer *t : form.findChildren<QTimer *>())
            if (t->objectName() != QStringLiteral("LinkStateWatch"))
                t->stop();
        const SettingsStore reg(kUpdateSettingsPath);
        // The marker is stored whichever choice was made, so the next start skips the question.
        QCOMPARE(LoadFirstStartId(reg), kFirstStartMarker);
        QCOMPARE(LoadUpdateNotification(reg), yes);
        QCOMPARE(programOptions().L50, yes);
        // Only "yes" goes on to the silent check, which finds the release.
        QCOMPARE(m_server.requestLog().count(control.path()) > requests, yes);
        QCOMPARE(child<QWidget>(&form, "STATUSPANEL4")->isVisible(), yes);
        closeForm(form);

        // The next start asks no more.
        MainWindow again;
        // The second window starts from the settings the first one stored.
        showForm(again);
        QVERIFY(!programUpdateCheck().FirstStart);
        QVERIFY(!child<UpdateAvailableDialog>(&again, "UpdateAvailableDialog")->isVisible());
        VERIFY_PROMPTS_DONE(prompts);
        closeForm(again);
    }

    void proxyFromProgramSetup()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const QUrl control = m_server.publish(QStringLiteral("proxy"), release(QStringLiteral("2.0")));
        prepare(env, control);
        // An empty store means the password read back later can only have come from this run.
        m_secrets = SessionSecretStore();
        MainWindow form;
        showForm(form);
        const QString password = QStringLiteral("s3cret-proxy-pw");
        ScriptedPrompter prompts;
        // Expected once, for the 70000 that is typed in first.
        prompts.expect(QStringLiteral("The proxy port must be a number from 1 to 65535."), Ok, PromptKind::Warning);
        bool setupShown = false;
        // Program setup: the link opens the proxy page alone.
        auto onSetup = [&] {
            // Acts only while Program setup is the active modal window, and only once because of
            // setupShown.
            auto *setup = qobject_cast<ProgramSetupWindow *>(QApplication::activeModalWidget());
            if (!setup || setupShown)
                return;
            setupShown = true;
            // Deferred so that the proxy page's own modal loop runs inside a timer callback while
            // PageScript keeps polling.
            QTimer::singleShot(0, setup, [setup] {
                Q_EMIT child<QLabel>(setup, "URL")->linkActivated(QStringLiteral("proxy"));
                // Back from the proxy page: the box shows the new setting.
                QVERIFY(child<QCheckBox>(setup, "L50")->isChecked());
                // Expected to end Program setup, so that the command trigger below can return.
                child<QPushButton>(setup, "SpeedButton2")->click();
            });
        };
        // Polls every 5 ms for the Program setup window.
        QTimer setupPoll;
        QObject::connect(&setupPoll, &QTimer::timeout, onSetup);
        setupPoll.start(5);
        PageScript script({
            {Page::ProxyPage,
             [&](UpdateAvailableDialog *w) {
                 child<QCheckBox>(w, "UseProxy")->setChecked(true);
                 child<QLineEdit>(w, "ProxyAddress")->setText(QStringLiteral("127.0.0.1"));
                 auto *port = child<QLineEdit>(w, "ProxyPort");
                 port->clear();
                 QTest::keyClicks(port, QStringLiteral("7x00000")); // no letters, five digits at most
                 QCOMPARE(port->text(), QStringLiteral("70000"));
                 click(w, "ProxyAccept"); // refused: the warning, the page stays
                 QCOMPARE(w->currentPage(), int(Page::ProxyPage));
                 // The fixture's real proxy port, which passes the 1 to 65535 check.
                 port->setText(QString::number(m_server.proxyPort()));
                 child<QLineEdit>(w, "ProxyUser")->setText(QStringLiteral("tech"));
                 child<QLineEdit>(w, "ProxyPassword")->setText(password);
                 // prepare() stored notification off, so this click turns it on. The setup box L50
                 // and LoadUpdateNotification then read true.
                 child<QCheckBox>(w, "AutoUpdateNoteCheckBox2")->click();
                 click(w, "ProxyAccept");
             },
             {}},
        });
        // Returns only after Program setup, and the proxy page opened from it, have closed.
        form.command(QStringLiteral("ProgramSetup"))->trigger();
        QVERIFY(setupShown);
        QVERIFY(script.done());
        VERIFY_PROMPTS_DONE(prompts);

        const SettingsStore reg(kUpdateSettingsPath);
        // Address, port and user are stored in the proxy section; the password is kept only in
        // m_secrets, under "PW".
        QVERIFY(reg.ReadBool(kUpdateProxySection, QStringLiteral("USE"), false));
        QCOMPARE(reg.ReadString(kUpdateProxySection, QStringLiteral("ADDR"), {}), QStringLiteral("127.0.0.1"));
        QCOMPARE(reg.ReadInteger(kUpdateProxySection, QStringLiteral("PORT"), 0), int(m_server.proxyPort()));
        QCOMPARE(reg.ReadString(kUpdateProxySection, QStringLiteral("UN"), {}), QStringLiteral("tech"));
        QVERIFY(!env.readSettingsFile().contains(password));
        QCOMPARE(m_secrets.read(QStringLiteral("PW")), password);
        QVERIFY(LoadUpdateNotification(reg));

        // The next check goes through that proxy.
        const int tunnels = m_server.requestLog().count(QStringLiteral("PROXY CONNECT"));
        // Cancels on the available page, so the check goes through the proxy without downloading
        // anything.
        PageScript check({
            {Page::CheckPage, [](UpdateAvailableDialog *w) { click(w, "CheckNow"); }, {}},
            {Page::AvailablePage, [](UpdateAvailableDialog *w) { click(w, "AvailableCancel"); }, {}},
        });
        helpMenuItem(form, QStringLiteral("Check for updates"))->trigger();
        QVERIFY(check.done());
        QVERIFY(m_server.requestLog().count(QStringLiteral("PROXY CONNECT")) > tunnels);
        // The client's log must not contain the proxy password after a check through the proxy.
        QVERIFY(!readFile(programUpdateCheck().client().logFile()).contains(password.toUtf8()));
        closeForm(form);
    }
};

QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
