/*
 * Shows one overview build as a two-level tree: group items at the top level and parameter rows as
 * their children. A hidden seventh column holds each row's list number. BuildOverview stores the
 * arguments, runs the windowless build, fills the header labels and the grid, and keeps the result
 * for printing, preview, export and mail. Clicking a row records its list number. Edit opens the
 * record's group window and rebuilds through RefreshOverview, which keeps the expanded groups and
 * the selection. ShowOverview and SearchForText are the entry points; they set the report kind and
 * caption before the build.
 */
#include "OverviewWindow.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/Prompter.h"
#include "base/SettingsStore.h"
#include "base/ui/Help.h"
#include "base/ui/NoticeWindow.h"
#include "groups/ui/AdvancedGroupWindow.h"
#include "groups/ui/BasicGroupWindow.h"
#include "params/ParameterDatabase.h"
#include "report/ui/ReportPrinting.h"
#include "transfer/ProjectInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
const QString kReportName = QStringLiteral("QZPROJECT Parameters");
// The hidden grid column that holds a row's 1-based list number, which the click handler and
// selectListNumber read back.
constexpr int kListNumberColumn = 6;

QLabel *namedLabel(const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

QPushButton *button(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

struct GridState
{
    // Groups are remembered by their letter, not by their row, because a rebuild can add or drop
    // groups and shift the rows.
    QSet<char> expanded;
    int selected = -1;
};
} // namespace

OverviewWindow::OverviewWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPRMVIEW1"));
    setWindowTitle(QStringLiteral("Parameter Overview"));

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("&File"));
    // Each action builds a new report document from the current result, so it always prints what
    // the grid shows.
    file->addAction(QStringLiteral("Print preview"), this, [this] { PreviewReport(reportDocument(), this); });
    file->addAction(QStringLiteral("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                    [this] { PrintReport(reportDocument(), this); });
    // These items only switch to the Export or E-Mail tab; the work is done by the buttons on
    // those pages.
    file->addAction(QStringLiteral("&Export"), this, [this] { m_pages->setCurrentIndex(1); });
    file->addAction(QStringLiteral("E-&Mail"), this, [this] { m_pages->setCurrentIndex(2); });
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), this, &QDialog::reject);

    m_model = new QStandardItemModel(this);
    m_grid = new QTreeView;
    m_grid->setObjectName(QStringLiteral("PRMGRID"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setAlternatingRowColors(true);
    m_grid->setUniformRowHeights(true);
    connect(m_grid, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        // Cleared first, so clicking a group item, which has no parent, leaves nothing selected.
        SelectedListNumber = -1;
        if (!index.parent().isValid())
            return;
        bool ok = false;
        // Reads the list number from the same row's hidden column, wherever in the row the click
        // landed.
        const int n = m_model->itemFromIndex(index.siblingAtColumn(kListNumberColumn))->text().toInt(&ok);
        if (ok && n > 0)
            SelectedListNumber = n;
    });
    connect(m_grid, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.parent().isValid())
            Edit_ParameterClick();
    });

    m_footer = namedLabel(QStringLiteral("FooterInfo"));
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("ReportSelection"));
    m_pages->addTab(createOverviewPage(), QStringLiteral("Overview"));
    m_pages->addTab(createExportPage(), QStringLiteral("Export"));
    m_pages->addTab(createMailPage(), QStringLiteral("E-Mail"));
    m_pages->setFixedHeight(121);
    // The mail page holds the address, subject and message fields, so it gets a taller strip than
    // the other two pages.
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this](int page) { m_pages->setFixedHeight(page == 2 ? 289 : 121); });

    // Kept from the group-or-single choice of earlier versions, only stored.
    m_single = new QRadioButton(QStringLiteral("Single Parameter"), this);
    m_single->setObjectName(QStringLiteral("S1"));
    m_group = new QRadioButton(QStringLiteral("Parameter Group"), this);
    m_group->setObjectName(QStringLiteral("S2"));
    m_single->hide();
    m_group->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(createHeader());
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_pages);

    // A 10 ms single-shot timer that Edit_ParameterClick starts, so RefreshOverview runs once more
    // after control returns to the event loop.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_timer->stop();
        RefreshOverview();
    });
}

QWidget *OverviewWindow::createHeader()
{
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_project = namedLabel(QStringLiteral("PROJECTNAMELABEL"));
    m_drvt = namedLabel(QStringLiteral("DRVT"));
    m_drvsoft = namedLabel(QStringLiteral("DRVSOFT"));
    m_drvt2 = namedLabel(QStringLiteral("DRVT2"));
    m_drvsoft2 = namedLabel(QStringLiteral("DRVSOFT2"));
    QLabel *compare = namedLabel(QStringLiteral("DRIVE2COMPLABEL"), QStringLiteral("Drive Comparison"));
    QLabel *type2 = namedLabel(QStringLiteral("Drive2Label"), QStringLiteral("Drive Type:"));
    QLabel *soft2 = namedLabel(QStringLiteral("Drive2LabelSoft"), QStringLiteral("Firmware version:"));
    QFont bold = compare->font();
    bold.setBold(true);
    auto *program = new QLabel(QStringLiteral("Program"));
    program->setFont(bold);
    compare->setFont(bold);
    grid->addWidget(new QLabel(QStringLiteral("Project:")), 0, 0);
    grid->addWidget(m_project, 0, 1, 1, 3);
    grid->addWidget(program, 1, 0);
    grid->addWidget(compare, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Drive Type:")), 2, 0);
    grid->addWidget(m_drvt, 2, 1);
    grid->addWidget(type2, 2, 2);
    grid->addWidget(m_drvt2, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Firmware version:")), 3, 0);
    grid->addWidget(m_drvsoft, 3, 1);
    grid->addWidget(soft2, 3, 2);
    grid->addWidget(m_drvsoft2, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // These five widgets are shown only for a comparison; the "Program" column stays visible for
    // every kind.
    m_comparisonLabels = {compare, type2, soft2, m_drvt2, m_drvsoft2};
    return panel;
}

QWidget *OverviewWindow::createOverviewPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Click preview to review print-out before printing.")));
    auto *row = new QHBoxLayout;
    QPushButton *edit = button(QStringLiteral("Edit_Parameter"), QStringLiteral("&Edit Parameter"));
    QPushButton *print = button(QStringLiteral("PrintButton"), QStringLiteral("&Print"));
    QPushButton *preview = button(QStringLiteral("PreviewButton"), QStringLiteral("Pre&view"));
    QPushButton *close = button(QStringLiteral("CloseButton"), QStringLiteral("Close"));
    QPushButton *help = button(QStringLiteral("HelpButton"), QStringLiteral("&Help"));
    connect(edit, &QPushButton::clicked, this, &OverviewWindow::Edit_ParameterClick);
    connect(print, &QPushButton::clicked, this, [this] { PrintReport(reportDocument(), this); });
    connect(preview, &QPushButton::clicked, this, [this] { PreviewReport(reportDocument(), this); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { Get_Help(OverviewHelpTopic(ReportKind)); });
    for (QPushButton *b : {edit, print, preview})
        row->addWidget(b);
    row->addStretch();
    row->addWidget(close);
    row->addWidget(help);
    layout->addLayout(row);
    return page;
}

QWidget *OverviewWindow::createExportPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Select export format to export parameter overview.")));
    auto *row = new QHBoxLayout;
    for (ReportFormat format : kExportFormats) {
        const QString caption = ReportFormatCaption(format);
        // The button for the "HTM" format gets the object name "HTML"; every other button is named
        // after its caption.
        QPushButton *b = button(caption == QStringLiteral("HTM") ? QStringLiteral("HTML") : caption, caption);
        connect(b, &QPushButton::clicked, this,
                [this, format] { ExportReportWithProgress(reportDocument(), format, kReportName, this); });
        row->addWidget(b);
    }
    row->addStretch();
    QPushButton *help = button(QStringLiteral("ExportHelp"), QStringLiteral("&Help"));
    QPushButton *close = button(QStringLiteral("ExportClose"), QStringLiteral("Close"));
    connect(help, &QPushButton::clicked, this, [this] { Get_Help(OverviewHelpTopic(ReportKind)); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(help);
    row->addWidget(close);
    layout->addLayout(row);
    return page;
}

QWidget *OverviewWindow::createMailPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(
        QStringLiteral("Click on create e-mail to send parameter overview as a PDF attachment to recipient.")));
    auto *form = new QFormLayout;
    m_to = new QLineEdit;
    m_to->setObjectName(QStringLiteral("Addr"));
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("SUBJECT"));
    m_message = new QPlainTextEdit;
    m_message->setObjectName(QStringLiteral("Memo1"));
    m_mailStatus = namedLabel(QStringLiteral("MAILSTAT"), QStringLiteral("-"));
    form->addRow(QStringLiteral("To:"), m_to);
    form->addRow(QStringLiteral("Subject:"), m_subject);
    form->addRow(QStringLiteral("Message:"), m_message);
    form->addRow(QStringLiteral("Status:"), m_mailStatus);
    layout->addLayout(form);
    auto *row = new QHBoxLayout;
    m_mailButton = button(QStringLiteral("CreateMail"), QStringLiteral("Create &E-Mail"));
    QPushButton *close = button(QStringLiteral("MailClose"), QStringLiteral("&Close"));
    connect(m_mailButton, &QPushButton::clicked, this, &OverviewWindow::CreateMailClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addStretch();
    row->addWidget(m_mailButton);
    row->addWidget(close);
    layout->addLayout(row);
    return page;
}

void OverviewWindow::setGroupWindows(GroupWindow *basic, GroupWindow *advanced)
{
    // Either pointer may be null; Edit_ParameterClick then creates that window on first use,
    // parented to this dialog.
    m_basic = basic;
    m_advanced = advanced;
}

void OverviewWindow::BuildOverview(const OverviewArguments &args)
{
    m_args = args;
    // The search text comes from the public SearchText member and only for the search kind, so
    // RefreshOverview has to put the stored text back into that member before it rebuilds.
    m_args.searchText = args.kind == OverviewContent::Search ? SearchText : QString();
    // A rebuild replaces every grid item, so the old selection no longer points at anything.
    SelectedListNumber = -1;
    m_footer->setText(QStringLiteral("Click '+' sign to expand parameter groups, double click parameter to edit."));
    m_result = ::BuildOverview(m_args);
    NothingShown = m_result.nothingShown;
    m_drvt->setText(m_result.driveModel);
    m_drvsoft->setText(m_result.driveFirmware);
    m_drvt2->setText(m_result.driveModel2);
    m_drvsoft2->setText(m_result.driveFirmware2);
    // The comparison flag is set only for the differences kind, so the second drive's header shows
    // only there.
    for (QLabel *label : std::as_const(m_comparisonLabels))
        label->setVisible(m_result.comparison);
    fillGrid();
    // The notice comes after fillGrid, so the grid is already empty when the message shows.
    if (!m_result.notice.isEmpty())
        ShowNotice(m_result.notice);
    // Only the differences kind with the show flag set runs the dialog from here. ShowOverview
    // never sets that flag for differences and runs the dialog itself.
    if (m_args.kind == OverviewContent::Differences && !m_result.rows.isEmpty()) {
        Panel2_Comments(3);
        if (m_args.show)
            exec();
    }
}

void OverviewWindow::fillGrid()
{
    // clear() also drops the header labels, so they are set again on every fill.
    m_model->clear();
    m_model->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Program Setting"),
                                        QStringLiteral("Drive Setting"), QStringLiteral("Unit"),
                                        QStringLiteral("Info (Program)"), QStringLiteral("Info (Drive)"),
                                        QStringLiteral("PRMNUM")});
    QStandardItem *group = nullptr;
    for (const OverviewRow &row : std::as_const(m_result.rows)) {
        if (row.isHeading()) {
            // The group letter is stored as an int in the item's default user data, which
            // RefreshOverview reads back to match groups across rebuilds.
            group = new QStandardItem(GroupName(row.group));
            group->setData(int(row.group));
            m_model->appendRow(group);
            // A heading spans all columns, so its name is not cut off by the first column's width.
            m_grid->setFirstColumnSpanned(group->row(), QModelIndex(), true);
            continue;
        }
        QList<QStandardItem *> items;
        for (const QString &text : row.texts)
            items << new QStandardItem(text.trimmed());
        items << new QStandardItem(QString::number(row.listNumber));
        // Parameter rows go under the most recent heading; BuildOverview adds a heading whenever
        // the group letter changes.
        group->appendRow(items);
    }
    m_grid->setColumnHidden(kListNumberColumn, true);
    // Titles are long, list texts longer, units short.
    const int widths[] = {330, 100, 100, 50, 190, 190};
    // Only the six visible columns are sized; the list number column stays hidden.
    for (int c = 0; c < 6; ++c)
        m_grid->header()->resizeSection(c, widths[c]);
}

void OverviewWindow::selectListNumber(int listNumber)
{
    for (int g = 0; g < m_model->rowCount(); ++g) {
        QStandardItem *group = m_model->item(g);
        // Searches every child of every group and stops at the first match. When no row has the
        // number, the selection stays cleared.
        for (int r = 0; r < group->rowCount(); ++r)
            if (group->child(r, kListNumberColumn)->text().toInt() == listNumber) {
                // setCurrentIndex does not emit clicked, so the selected number is set here
                // directly.
                m_grid->setCurrentIndex(group->child(r)->index());
                SelectedListNumber = listNumber;
                return;
            }
    }
}

void OverviewWindow::Panel2_Comments(int situation)
{
    setWindowTitle(::Panel2_Comments(situation));
}

// Every kind is rebuilt: a value edited away from its default, or one that no
// longer matches the drive or the search, leaves the list, and a stale row
// would offer a parameter that is no longer what it shows.
void OverviewWindow::RefreshOverview()
{
    // Nothing is rebuilt unless a parameter was edited since Edit_ParameterClick cleared the flag.
    if (!appState().ParameterEdited)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GridState state;
    for (int g = 0; g < m_model->rowCount(); ++g)
        if (m_grid->isExpanded(m_model->index(g, 0)))
            state.expanded.insert(char(m_model->item(g)->data().toInt()));
    state.selected = SelectedListNumber;
    OverviewArguments args = m_args;
    // Cleared so the rebuild never runs the dialog a second time from inside itself.
    args.show = false;
    // BuildOverview reads SearchText, so the previous build's search is put there for the rebuild
    // and the caller's text is restored afterwards.
    const QString search = SearchText;
    SearchText = m_args.searchText;
    BuildOverview(args);
    SearchText = search;
    for (int g = 0; g < m_model->rowCount(); ++g)
        m_grid->setExpanded(m_model->index(g, 0), state.expanded.contains(char(m_model->item(g)->data().toInt())));
    // A parameter that left the list cannot be reselected, and the selection then stays cleared.
    if (state.selected > 0)
        selectListNumber(state.selected);
    QApplication::restoreOverrideCursor();
}

void OverviewWindow::Edit_ParameterClick()
{
    // Below 1 means no parameter row is selected, because group items and a fresh build both leave
    // -1.
    if (SelectedListNumber < 1) {
        ShowMessage(PromptKind::Plain, QStringLiteral("Please select parameter."));
        return;
    }
    // The row carries the record's tag; the table is never indexed with it.
    const ParameterRecord *record = FindParameterByTag(SelectedListNumber);
    if (record) {
        // Cleared before the group window opens, so only an edit made there triggers a rebuild.
        appState().ParameterEdited = false;
        GroupWindow *window = nullptr;
        // Only groups 'C' and 'F' have a window; for any other group nothing opens.
        if (record->groupLetter == 'C') {
            if (!m_advanced)
                m_advanced = new AdvancedGroupWindow(this);
            window = m_advanced;
        } else if (record->groupLetter == 'F') {
            if (!m_basic)
                m_basic = new BasicGroupWindow(this);
            window = m_basic;
        }
        if (window) {
            open_group_window(window, record->number, record->pageIndex);
            // Runs right after open_group_window returns. The timer below requests one more
            // refresh later, even when no record or window was found.
            RefreshOverview();
        }
    }
    m_timer->start();
}

ReportDocument OverviewWindow::reportDocument() const
{
    return OverviewReportDocument(m_result, ReportKind);
}

void OverviewWindow::CreateMailClick()
{
    // The button is disabled while the mail is prepared, so it cannot be clicked again during the
    // call.
    m_mailButton->setEnabled(false);
    m_mailStatus->setText(QStringLiteral("Opening email program..."));
    MailReportWithProgress(reportDocument(), kReportName, m_subject->text(), m_message->toPlainText(), m_to->text(),
                           this);
    m_mailStatus->setText(QStringLiteral("-"));
    m_mailButton->setEnabled(true);
}

void OverviewWindow::showEvent(QShowEvent *event)
{
    // Refreshed on every show, so a project renamed in between is shown correctly.
    m_project->setText(projectInfo().ProjectName);
    m_pages->setCurrentIndex(0);
    if (parentWidget())
        resize(parentWidget()->window()->size());
    // The stored choice defaults to "Single Parameter" when the setting is missing.
    const bool single = SettingsStore(QString::fromLatin1(kSetupPath))
                            .ReadBool(QStringLiteral("PRG"), QStringLiteral("OVERVIEW"), true);
    m_single->setChecked(single);
    m_group->setChecked(!single);
    QDialog::showEvent(event);
}

void OverviewWindow::saveSetting()
{
    // Clears the selection, so the next time the window opens no stale row is edited.
    SelectedListNumber = -1;
    SettingsStore(QString::fromLatin1(kSetupPath))
        .WriteBool(QStringLiteral("PRG"), QStringLiteral("OVERVIEW"), m_single->isChecked());
}

void OverviewWindow::closeEvent(QCloseEvent *event)
{
    // Called from both closeEvent and done, so closing by the window frame and by reject or accept
    // all write the setting.
    saveSetting();
    QDialog::closeEvent(event);
}

void OverviewWindow::done(int r)
{
    saveSetting();
    QDialog::done(r);
}

bool ShowOverview(OverviewWindow *window, OverviewContent kind)
{
    const AppState &st = appState();
    const OverviewCall call = OverviewCallFor(kind);
    // The report kind is set even when the program is busy and the function returns early.
    window->ReportKind = call.reportKind;
    if (st.Busy)
        return false;
    window->Panel2_Comments(call.situation);
    OverviewArguments args;
    args.kind = kind;
    args.controlMode = st.ControlMode;
    args.driveModelCode = st.DriveTypeCode;
    // The show flag is set only for the modified kind, which BuildOverview does not run itself, so
    // the dialog is always run at the end of this function.
    args.show = kind == OverviewContent::Modified;
    if (kind == OverviewContent::Differences) {
        args.secondModelCode = st.DriveTypeRead;
        // A negative firmware number read from the drive is passed as 0.
        args.secondFlashNumber = std::max(st.DriveFirmwareRead, 0);
    }
    window->BuildOverview(args);
    // Empty program and drive memory builds do not set NothingShown, so their dialog still opens
    // with an empty grid.
    if (window->NothingShown)
        return false;
    window->exec();
    return true;
}

bool SearchForText(OverviewWindow *window, const QString &text)
{
    AppendEventLog(QStringLiteral("Parameter Search for \"") + text + QLatin1Char('"'));
    // BuildOverview takes the search text from this member, so it has to be set before the build.
    window->SearchText = text;
    return ShowOverview(window, OverviewContent::Search);
}
