// "Compare drive settings to memory" against the simulated drive: after a
// read and one register changed on the drive, the overview lists exactly
// that parameter, with the comparison labels and the drive's model.

#include "../groups/GroupTestSupport.h"
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "app/ui/MainWindow.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "overview/ui/OverviewWindow.h"
#include "params/DriveModels.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

class TestOverviewCompare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Q_INIT_RESOURCE(resources); }
    void oneChangedRegisterGivesOneRow();
};

void TestOverviewCompare::oneChangedRegisterGivesOneRow()
{
    TestEnvironment env(TestEnvironment::BuiltTables);
    QVERIFY(activateModel(5));
    // Model 5 with the standard software, as the program is set up: no questions.
    SimLinkFixture sim({SimLinkFixture::drive(1, 5, 0)});
    QVERIFY(sim.started);
    TMainForm form;
    ScriptedPrompter prompts; // any question fails the test
    for (QTimer *t : form.findChildren<QTimer *>())
        t->stop();
    setOption(Option::L7, false);
    QVERIFY(sim.goOnline());
    appState().ConnectionKind = Connection::Single;
    appState().NodeAddress = 1;
    form.command(QStringLiteral("ReadAll"))->trigger();
    QCOMPARE(appState().DriveTypeCode, 5);
    QCOMPARE(record(QStringLiteral("F07")).driveValue, 60.f);

    sim.network.withLink([](sim::SimulatedLink &l) { l.drive(1)->writeRegister(8, 5000); }); // F07 -> 50.00 Hz
    TPRMVIEW1 *view = form.overviewWindow();
    QStringList rows;
    QString caption, model2, firmware2;
    bool labelsShown = false;
    QTimer::singleShot(0, [&] {
        if (QApplication::activeModalWidget() != view)
            return;
        QAbstractItemModel *m = view->grid()->model();
        for (int g = 0; g < m->rowCount(); ++g)
            for (int r = 0; r < m->rowCount(m->index(g, 0)); ++r) {
                const QModelIndex row = m->index(r, 0, m->index(g, 0));
                rows << QStringList{row.data().toString(), row.siblingAtColumn(1).data().toString(),
                                    row.siblingAtColumn(2).data().toString()}
                            .join(QLatin1Char('|'));
            }
        caption = view->windowTitle();
        labelsShown = view->findChild<QLabel *>(QStringLiteral("DRIVE2COMPLABEL"))->isVisibleTo(view);
        model2 = view->findChild<QLabel *>(QStringLiteral("DRVT2"))->text();
        firmware2 = view->findChild<QLabel *>(QStringLiteral("DRVSOFT2"))->text();
        view->reject();
    });
    form.command(QStringLiteral("CompareMemory"))->trigger();
    QCOMPARE(rows, QStringList{QStringLiteral("F07 Frequency Upper Limit|60.00|50.00")});
    QCOMPARE(caption, QStringLiteral("Differences between QZ Parameters and Program Parameters"));
    QVERIFY(labelsShown);
    QCOMPARE(model2, ModelName(5));
    QCOMPARE(firmware2, QStringLiteral("Standard"));
    QCOMPARE(view->ReportKind, 2);
    const QStringList log = eventLog().lines();
    QVERIFY(log.last().endsWith(
        QStringLiteral(" > Overview activated: Differences between QZ Parameters and Program Parameters")));
    // The report of the comparison carries both settings.
    const ReportDocument doc = view->reportDocument();
    QCOMPARE(doc.rows.size(), 2);
    QCOMPARE(doc.rows.at(1).at(2), QStringLiteral("50.00"));
}

QTEST_MAIN(TestOverviewCompare)
#include "tst_overviewcompare.moc"
