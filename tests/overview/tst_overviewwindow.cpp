// The overview window reached from the main window's commands: the grid of
// each kind, editing a row in its group window and the refresh after it,
// the search window, and the notices when there is nothing to show.

#include "../groups/GroupTestSupport.h"
#include "ModalWindows.h"
#include "OverviewTestSupport.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/ui/MainWindow.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/ui/NoticeWindow.h"
#include "groups/ui/GroupWindow.h"
#include "overview/ui/OverviewWindow.h"
#include "overview/ui/SearchWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

namespace {
// Filled by recordNotice through the notice handler set in initTestCase and emptied in init, so
// each test sees only its own notices.
QStringList g_notices;
void recordNotice(const QString &text)
{
    g_notices << text;
}

// Event log lines end in " > " followed by the message, so the test matches on that suffix and
// ignores whatever comes before it.
bool logged(const QString &text)
{
    for (const QString &line : eventLog().lines())
        if (line.endsWith(QStringLiteral(" > ") + text))
            return true;
    return false;
}

// Expands the heading above the row and scrolls to it so that its centre is a real point in the
// viewport; twice adds a double-click after the single click that selects the row.
void clickRow(QTreeView *grid, const QString &code, bool twice = false)
{
    const QModelIndex index = rowOf(grid, code);
    grid->expand(index.parent());
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Writes program memory in the current mode slot only; the drive value that init copied stays as
// it was.
void setProgram(const QString &code, float value)
{
    record(code).values[std::size_t(currentModeSlot())] = value;
}
} // namespace

class TestOverviewWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Q_INIT_RESOURCE(resources);
        setNoticeHandler(recordNotice);
    }
    // Each test gets a fresh environment. Copying every program value into driveValue makes drive
    // and program agree, so the differences overview starts out empty.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        g_notices.clear();
        for (ParameterRecord &r : parameterDatabase().ParameterTable)
            r.driveValue = r.values[std::size_t(currentModeSlot())];
    }
    void cleanup() { m_env.reset(); }

    void programMemoryFromMenu();
    void editFromRowRefreshesInPlace();
    void editLeavesModifiedListWithoutStaleRow();
    void editWithoutSelectionAsks();
    void searchFromSearchWindow();
    void nothingToShowGivesNoticeAndNoWindow_data();
    void nothingToShowGivesNoticeAndNoWindow();
    void pagesAndHeights();
    void printAndPreviewFromButtons();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestOverviewWindow::programMemoryFromMenu()
{
    TMainForm form;
    QAction *action = form.command(QStringLiteral("OverviewMemory"));
    QVERIFY(action && action->isEnabled());
    QWidget *shown = nullptr;
    QStringList codes;
    QString caption, drvt;
    bool comparisonHidden = false;
    whenModal(&form, [&](QWidget *w) {
        shown = w;
        auto *view = form.overviewWindow();
        codes = gridCodes(view->grid());
        caption = w->windowTitle();
        drvt = view->findChild<QLabel *>(QStringLiteral("DRVT"))->text();
        comparisonHidden = view->findChild<QLabel *>(QStringLiteral("DRVT2"))->isHidden();
        view->resize(1000, 700);
        view->grid()->expandAll();
        // When this variable is set, a picture of the filled window is saved to the path it names.
        if (!qEnvironmentVariableIsEmpty("QZ_OVERVIEW_GRAB"))
            view->grab().save(qEnvironmentVariable("QZ_OVERVIEW_GRAB"));
        w->findChild<QPushButton *>(QStringLiteral("CloseButton"))->click();
    });
    action->trigger();
    QCOMPARE(shown, static_cast<QWidget *>(form.overviewWindow()));
    // Program memory lists 101 parameters, with F01 first.
    QCOMPARE(codes.size(), 101);
    QCOMPARE(codes.first(), QStringLiteral("F01"));
    QCOMPARE(caption, QStringLiteral("Active Parameters: Program Memory"));
    QVERIFY(logged(QStringLiteral("Overview activated: Active Parameters Program Memory")));
    QCOMPARE(drvt, ModelName(appState().DriveTypeCode));
    // With only program memory shown, the second model label is hidden.
    QVERIFY(comparisonHidden);
    QCOMPARE(form.overviewWindow()->grid()->model()->columnCount(), 7);
}

// The row's tag opens its own record (F01, not the table's next one), and the
// edited value shows at once with the group still open and the row selected.
void TestOverviewWindow::editFromRowRefreshesInPlace()
{
    setOption(Option::L20, false);
    TMainForm form;
    TPRMVIEW1 *view = form.overviewWindow();
    QWidget *editor = nullptr;
    int highlighted = -1;
    QString valueAfter;
    int selectedAfter = 0;
    bool stillExpanded = false;
    // The inner handler is registered before the double-click, because the group window opens
    // modally inside it and has to be filled and confirmed there.
    whenModal(&form, [&](QWidget *) {
        whenModal(&form, [&](QWidget *group) {
            editor = group;
            highlighted = form.basicGroupWindow()->highlighted();
            auto *edit = group->findChild<QLineEdit *>(QStringLiteral("F01"));
            edit->setText(QStringLiteral("7.5"));
            QMetaObject::invokeMethod(group, "F3OKClick");
        });
        clickRow(view->grid(), QStringLiteral("F01"), true);
        const QModelIndex f01 = rowOf(view->grid(), QStringLiteral("F01"));
        valueAfter = f01.siblingAtColumn(1).data().toString();
        stillExpanded = view->grid()->isExpanded(f01.parent());
        // SelectedListNumber is compared with F01's listNumber, so the selection still points at
        // the edited row after the refresh.
        selectedAfter = view->SelectedListNumber;
        view->reject();
    });
    form.command(QStringLiteral("OverviewMemory"))->trigger();
    QCOMPARE(editor, static_cast<QWidget *>(form.basicGroupWindow()));
    QCOMPARE(highlighted, 1);
    QCOMPARE(valueAfter, QStringLiteral("7.5"));
    QVERIFY(stillExpanded);
    QCOMPARE(selectedAfter, int(record(QStringLiteral("F01")).listNumber));
}

// An edit back to the default takes the row out of the modified list at once.
void TestOverviewWindow::editLeavesModifiedListWithoutStaleRow()
{
    setOption(Option::L20, false);
    // F01 at 7 and C15 at 1 put exactly these two rows in the modified list; editing F01 to 5.0
    // then leaves only C15.
    setProgram(QStringLiteral("F01"), 7);
    setProgram(QStringLiteral("C15"), 1);
    TMainForm form;
    TPRMVIEW1 *view = form.overviewWindow();
    QStringList before, after;
    QWidget *editor = nullptr;
    int highlighted = -1;
    bool cExpanded = false;
    whenModal(&form, [&](QWidget *) {
        before = gridCodes(view->grid());
        // C15's heading is expanded before the edit so the test can check that the refresh keeps
        // it open.
        view->grid()->expand(rowOf(view->grid(), QStringLiteral("C15")).parent());
        whenModal(&form, [&](QWidget *group) {
            editor = group;
            highlighted = form.basicGroupWindow()->highlighted();
            group->findChild<QLineEdit *>(QStringLiteral("F01"))->setText(QStringLiteral("5.0"));
            QMetaObject::invokeMethod(group, "F3OKClick");
        });
        clickRow(view->grid(), QStringLiteral("F01"), true);
        after = gridCodes(view->grid());
        cExpanded = view->grid()->isExpanded(rowOf(view->grid(), QStringLiteral("C15")).parent());
        view->reject();
    });
    form.command(QStringLiteral("ModifiedList"))->trigger();
    QCOMPARE(before, (QStringList{QStringLiteral("F01"), QStringLiteral("C15")}));
    QCOMPARE(editor, static_cast<QWidget *>(form.basicGroupWindow()));
    QCOMPARE(highlighted, 1);
    QCOMPARE(after, QStringList{QStringLiteral("C15")});
    QVERIFY(cExpanded);
    QCOMPARE(view->windowTitle(), QStringLiteral("Modified Parameters: Program Memory"));
}

void TestOverviewWindow::editWithoutSelectionAsks()
{
    TMainForm form;
    ScriptedPrompter p;
    // The prompt must come up with this text and is answered Ok; VERIFY_PROMPTS_DONE then checks
    // it was used.
    p.expect(QStringLiteral("Please select parameter."), Ok, PromptKind::Plain);
    whenModal(&form, [&](QWidget *w) {
        // No row has been selected, so Edit_Parameter has nothing to open and has to ask.
        w->findChild<QPushButton *>(QStringLiteral("Edit_Parameter"))->click();
        form.overviewWindow()->reject();
    });
    form.command(QStringLiteral("OverviewMemory"))->trigger();
    VERIFY_PROMPTS_DONE(p);
}

void TestOverviewWindow::searchFromSearchWindow()
{
    // Seeds the search box: the window proposes the last search text, here among 26 entries.
    appState().LastSearchText = QStringLiteral("Bias");
    TMainForm form;
    QString proposed, caption;
    QStringList codes;
    int proposals = 0;
    whenModal(&form, [&](QWidget *w) {
        auto *search = qobject_cast<TSearchIt *>(w);
        QVERIFY(search);
        proposed = search->searchBox()->currentText();
        proposals = search->searchBox()->count();
        whenModal(&form, [&](QWidget *overview) {
            codes = gridCodes(form.overviewWindow()->grid());
            caption = overview->windowTitle();
            form.overviewWindow()->reject();
        });
        search->searchBox()->setEditText(QStringLiteral("time+DECELERATION"));
        // The overview handler is already registered, so the results window opened by Return is
        // read and closed inside this key press.
        QTest::keyClick(search->searchBox()->lineEdit(), Qt::Key_Return);
    });
    form.command(QStringLiteral("Search"))->trigger();
    QCOMPARE(proposed, QStringLiteral("Bias"));
    QCOMPARE(proposals, 26);
    QCOMPARE(codes, (QStringList{QStringLiteral("F02"), QStringLiteral("C12")}));
    QCOMPARE(caption, QStringLiteral("Search results"));
    // The new search text is stored back as the last search.
    QCOMPARE(appState().LastSearchText, QStringLiteral("time+DECELERATION"));
    QVERIFY(logged(QStringLiteral("Parameter Search for \"time+DECELERATION\"")));
    QVERIFY(logged(QStringLiteral("Overview activated: Search results")));
}

void TestOverviewWindow::nothingToShowGivesNoticeAndNoWindow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("notice");
    // kind goes to ShowOverview as an OverviewContent value; each row pairs it with the search
    // text and the one notice expected.
    QTest::newRow("differences") << 4 << ""
                                 << "There are no differences between the drive and the program settings.";
    QTest::newRow("search") << 9 << "xyzzy"
                            << "No parameters found that match the entered search criteria!";
}

void TestOverviewWindow::nothingToShowGivesNoticeAndNoWindow()
{
    QFETCH(int, kind);
    QFETCH(QString, search);
    QFETCH(QString, notice);
    TPRMVIEW1 view;
    bool shown = false;
    QTimer watcher;
    // Polls every 5 ms; if the view ever becomes the modal widget it is recorded and rejected, so
    // the test fails instead of hanging.
    connect(&watcher, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == &view) {
            shown = true;
            view.reject();
        }
    });
    watcher.start(5);
    view.SearchText = search;
    // With nothing to list, ShowOverview returns false and only a notice comes up.
    QVERIFY(!ShowOverview(&view, OverviewContent(kind)));
    QVERIFY(!shown);
    QCOMPARE(g_notices, QStringList{notice});
}

void TestOverviewWindow::pagesAndHeights()
{
    TPRMVIEW1 view;
    QTabWidget *pages = view.pages();
    QCOMPARE(pages->count(), 3);
    QStringList exportButtons;
    // The export buttons are read from the second page in child order; the first eight must come
    // in this order.
    for (QPushButton *b : pages->widget(1)->findChildren<QPushButton *>())
        exportButtons << b->text();
    QCOMPARE(exportButtons.mid(0, 8), (QStringList{"PDF", "XLS", "RTF", "HTM", "JPG", "GIF", "BMP", "TIFF"}));
    pages->setCurrentIndex(2);
    // The tab widget's maximum height follows the current page: 289 on the third page, 121 on the
    // first.
    QCOMPARE(pages->maximumHeight(), 289);
    pages->setCurrentIndex(0);
    QCOMPARE(pages->maximumHeight(), 121);
}

// Preview shows the report's pages; Print goes through the print dialog, here
// to a PDF file since the machine has no printer.
void TestOverviewWindow::printAndPreviewFromButtons()
{
    // With a printer installed the print dialog would send to it rather than to the file named
    // below, so the test is skipped.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("a system printer is installed");
    TMainForm form;
    TPRMVIEW1 *view = form.overviewWindow();
    const QString pdf = m_env->path(QStringLiteral("printed-overview.pdf"));
    int previewPages = 0;
    QString previewTitle;
    whenModal(&form, [&](QWidget *) {
        // Registered before the click, since the preview dialog runs modally inside it.
        whenModal<QPrintPreviewDialog>(view, [&](QPrintPreviewDialog *preview) {
            previewTitle = preview->windowTitle();
            auto *widget = preview->findChild<QPrintPreviewWidget *>();
            // Forces the preview to lay out the report so that pageCount is up to date.
            widget->updatePreview();
            previewPages = widget->pageCount();
            preview->reject();
        });
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("PreviewButton")), Qt::LeftButton);
        whenModal<QPrintDialog>(view, [&](QPrintDialog *dialog) {
            // The file name is set only if the dialog has a line edit of that name.
            if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(pdf);
            dialog->accept();
        });
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("PrintButton")), Qt::LeftButton);
        view->reject();
    });
    ScriptedPrompter prompts;
    form.command(QStringLiteral("OverviewMemory"))->trigger();
    VERIFY_PROMPTS_DONE(prompts);
    // 101 parameters under their headings fill more than one page.
    QVERIFY2(previewPages > 1, qPrintable(QString::number(previewPages)));
    QCOMPARE(previewTitle, QStringLiteral("Parameter Settings (Program)"));
    QFile printed(pdf);
    QVERIFY2(printed.open(QIODevice::ReadOnly), qPrintable(pdf));
    const QByteArray data = printed.readAll();
    QVERIFY(data.startsWith("%PDF"));
    // The PDF page tree's /Count must equal the preview's page count, so the print carries as many
    // pages as the preview.
    QVERIFY(data.contains(QByteArray("/Count ") + QByteArray::number(previewPages)));
}

QTEST_MAIN(TestOverviewWindow)
#include "tst_overviewwindow.moc"
