// A technician's comparison from the main window, on line to a simulated
// drive: the differences, an edit from the grid, then the comparison printed
// to PDF, exported as a spreadsheet and mailed.

#include "../groups/GroupTestSupport.h"
#include "../transfer/TransferTestSupport.h"
#include "ModalWindows.h"
#include "OverviewTestSupport.h"
#include "ReportTestSupport.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "app/ui/MainWindow.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "comm/DriveAccess.h"
#include "overview/ui/OverviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

namespace {
// A stand-in for the desktop's mail hand-off that keeps the attachment.
class MailStandIn
{
public:
    explicit MailStandIn(const QString &keepAs)
    {
        QFile::setPermissions(m_runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile script(m_bin.filePath(QStringLiteral("xdg-email")));
        if (script.open(QIODevice::WriteOnly))
            script.write(QStringLiteral("#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = --attach ] && cp \"$2\" '%1'; "
                                        "shift; done\n")
                             .arg(keepAs)
                             .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    ~MailStandIn()
    {
        qputenv("PATH", m_path);
        qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
    }

private:
    QTemporaryDir m_bin;
    QTemporaryDir m_runtime;
    QByteArray m_path = qgetenv("PATH");
    QByteArray m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
};
} // namespace

class TestOverviewCompare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Q_INIT_RESOURCE(resources); }
    void compareEditPrintExportMail();
};

// Runs the whole scenario inside one modal session: the callback registered with when() does every
// click and reads every value while the comparison window is up, and the checks after the trigger
// only look at what it captured.
void TestOverviewCompare::compareEditPrintExportMail()
{
    TestEnvironment env(TestEnvironment::BuiltTables);
    // The simulated drive sits at address 1 with the same model numbers that selectProgramModel
    // gives program memory below, so the comparison sets drive and program of one model side by
    // side.
    SimLinkFixture sim({SimLinkFixture::drive(1, 5, 17)});
    MainWindow form;
    appState().AppRunning = true;
    QVERIFY(selectProgramModel(5, 17));
    setOption(Option::ConfirmProgramParameterChange /* L20 */, false);
    // Turned off together with the option above so that nothing but the comparison window is shown
    // modally before the callback runs.
    setOption(Option::ScanInformation /* L12 */, false); // no recognition window to click away
    QVERIFY(sim.goOnline());
    // Matches the address the simulated drive was given, so the register write and the comparison
    // reach that drive.
    appState().NodeAddress = 1;
    // The technician's change on the machine: 33.3 s acceleration.
    const int f01 = int(record(QStringLiteral("F01")).serialAddress);
    // The drive stores the value in tenths: 333 reads back as 33.3 in the drive column, while
    // program memory keeps its own value, so F01 is the one differing row.
    QVERIFY(WriteDriveRegister(1, f01, 333));

    OverviewWindow *view = form.overviewWindow();
    const QString pdf = env.path(QStringLiteral("comparison.pdf"));
    const QString xlsx = env.path(QStringLiteral("comparison.xlsx"));
    const QString mailed = env.path(QStringLiteral("mailed.pdf"));
    // Answers are handed out in order, so the PDF button must be clicked before XLS for pdf and
    // xlsx to land where the checks read them.
    ScriptedFileChooser chooser;
    chooser.answer(pdf);
    chooser.answer(xlsx);
    // Lives until the end of the test, so the PATH and runtime directory it sets are in force when
    // CreateMail is clicked inside the callback.
    MailStandIn mail(mailed);

    QStringList shownCodes, codesAfterEdit;
    QString drvt2, programAfter, driveAfter, title, mailStatus;
    bool reached = false;
    // The comparison reads the drive (and pumps events) before it shows the window.
    const auto viewShown = [view] { return shownModal() == view; };
    when(&form, viewShown, [&] {
        reached = true;
        title = view->windowTitle();
        shownCodes = gridCodes(view->grid());
        drvt2 = view->findChild<QLabel *>(QStringLiteral("DRVT2"))->text();
        // Registered before the double-click because the group window opens modally inside that
        // click, and the handler has to be waiting already to fill F01 and press OK.
        whenModal(&form, [](QWidget *group) {
            group->findChild<QLineEdit *>(QStringLiteral("F01"))->setText(QStringLiteral("20.0"));
            QMetaObject::invokeMethod(group, "F3OKClick");
        });
        // F01 sits under a heading, so its parent is expanded and the row scrolled into view
        // before its rectangle is used as the click point.
        const QModelIndex row = rowOf(view->grid(), QStringLiteral("F01"));
        view->grid()->expand(row.parent());
        view->grid()->scrollTo(row);
        const QPoint at = view->grid()->visualRect(row).center();
        QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->grid()->viewport(), Qt::LeftButton, {}, at);
        // Read after the double-click has returned, i.e. after the group window's OK, so these
        // values show the refreshed grid.
        codesAfterEdit = gridCodes(view->grid());
        const QModelIndex after = rowOf(view->grid(), QStringLiteral("F01"));
        programAfter = after.siblingAtColumn(1).data().toString();
        driveAfter = after.siblingAtColumn(2).data().toString();

        QTabWidget *pages = view->pages();
        // Picks the page that holds the PDF button; if several do, the last one wins.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->findChild<QPushButton *>(QStringLiteral("PDF")))
                pages->setCurrentIndex(i);
        pages->currentWidget()->findChild<QPushButton *>(QStringLiteral("PDF"))->click();
        pages->currentWidget()->findChild<QPushButton *>(QStringLiteral("XLS"))->click();

        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->findChild<QPushButton *>(QStringLiteral("CreateMail")))
                pages->setCurrentIndex(i);
        view->findChild<QLineEdit *>(QStringLiteral("Addr"))->setText(QStringLiteral("tech@plant.example"));
        view->findChild<QLineEdit *>(QStringLiteral("SUBJECT"))->setText(QStringLiteral("Pump 3"));
        pages->currentWidget()->findChild<QPushButton *>(QStringLiteral("CreateMail"))->click();
        mailStatus = view->findChild<QLabel *>(QStringLiteral("MAILSTAT"))->text();
        // Closing the modal window lets the trigger below return.
        view->reject();
    });
    ScriptedPrompter prompts;
    form.command(QStringLiteral("CompareMemory"))->trigger();
    VERIFY_PROMPTS_DONE(prompts);

    // Guards the checks below: if the window never became modal, every captured value would still
    // be empty.
    QVERIFY(reached);
    QCOMPARE(shownCodes, QStringList{QStringLiteral("F01")});
    QCOMPARE(drvt2, ModelName(5));
    // The edit went to program memory and the comparison row followed it.
    QCOMPARE(codesAfterEdit, QStringList{QStringLiteral("F01")});
    QCOMPARE(programAfter, QStringLiteral("20.0"));
    QCOMPARE(driveAfter, QStringLiteral("33.3"));
    // The edit reached program memory in the current mode slot, while the drive column above still
    // shows 33.3.
    QCOMPARE(record(QStringLiteral("F01")).values[std::size_t(currentModeSlot())], 20.0f);
    QVERIFY(!mailStatus.isEmpty());

    // Page texts are joined with form feeds so one contains() covers the whole document.
    const QString printed = pdfPageTexts(pdf).join(QLatin1Char('\f'));
    QVERIFY2(printed.contains(QStringLiteral("33.3")) && printed.contains(QStringLiteral("20.0")), qPrintable(printed));
    QVERIFY(printed.contains(QStringLiteral("Parameters Comparison")));
    QVERIFY(printed.contains(QStringLiteral("Compare to:")));
    QVERIFY(pdfPageTexts(mailed).join(QLatin1Char('\f')).contains(QStringLiteral("33.3")));

    bool sheetRow = false;
    // A row counts only if it mentions F01 and holds both the drive and the program value as whole
    // cells.
    for (const QStringList &cells : readTableRows(QStringLiteral("xlsx"), xlsx))
        if (cells.join(QLatin1Char(' ')).contains(QStringLiteral("F01")) && cells.contains(QStringLiteral("33.3"))
            && cells.contains(QStringLiteral("20.0")))
            sheetRow = true;
    QVERIFY(sheetRow);
}

QTEST_MAIN(TestOverviewCompare)
#include "tst_overviewcompare.moc"
