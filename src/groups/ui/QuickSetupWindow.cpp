/*
 * Builds a six-step wizard as tabs, with rows for the group F parameter numbers from the quick
 * setup number lists kept in m_rows by parameter number. Each show requested by the program goes
 * back to step 1, binds every row's entry to its record's list number and, while the application
 * is running, loads the entries from program memory. The three GO buttons on the last step all go
 * through runTransfer, which hands RunQuickSetupTransfer a hook that stores the run/stop and
 * reference picks and every entry, plus the main window's write and save commands. The dialog
 * accepts only when that transfer reports success; Close rejects.
 */
#include "QuickSetupWindow.h"

#include "WizardText.h"

#include "base/AppState.h"
#include "base/ui/DialogButton.h"
#include "base/ui/Help.h"
#include "groups/GroupFields.h"
#include "groups/GroupPages.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"
#include "widgets/Knob.h"
#include "widgets/ToggleSwitch.h"

#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Shown under the heading of every step by createStep.
const QString kProceed = QStringLiteral("Click Next Step to proceed.");
} // namespace

QuickSetupWindow::QuickSetupWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QuickSetup"));
    setWindowTitle(QStringLiteral("Quick Setup "));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quick-setup.svg")));
    setModal(true);
    resize(1000, 700);

    auto *outer = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    outer->addWidget(m_pages, 1);

    // createStep writes each new page here; rows and extra layouts are then added to that page's
    // QVBoxLayout.
    QWidget *body = nullptr;
    QWidget *step = createStep(QStringLiteral("Motor Setup"), &body);
    // Step 1 takes the first five edit numbers and step 3 the rest from index 5, so the split
    // follows the order of QuickSetupEditNumbers; with eight numbers, step 1 gets indices 0 to 4
    // and step 3 gets 5 to 7.
    addRows(body, QuickSetupEditNumbers().mid(0, 5), false);
    m_pages->addTab(step, QStringLiteral("Step 1"));

    step = createStep(QStringLiteral("Control Selection"), &body);
    {
        auto *h = new QHBoxLayout();
        auto *run = new QGroupBox(QStringLiteral("Run/Stop"), body);
        auto *runLayout = new QVBoxLayout(run);
        // The ids 0 to 2 given here are what checkedId returns in runTransfer and passes to
        // StoreSourceChoices.
        m_runStop = new QButtonGroup(this);
        const char *runTexts[] = {"Keypad Control", "User terminals", "Communication"};
        for (int i = 0; i < 3; ++i) {
            auto *b = new QRadioButton(QString::fromLatin1(runTexts[i]), run);
            // Width 2, base 10, zero fill: the names run RUNSTOP00 to RUNSTOP02, and likewise
            // REFERENCE00 to REFERENCE03 below.
            b->setObjectName(QStringLiteral("RUNSTOP%1").arg(i, 2, 10, QLatin1Char('0')));
            m_runStop->addButton(b, i);
            runLayout->addWidget(b);
        }
        auto *ref = new QGroupBox(QStringLiteral("Frequency Reference"), body);
        auto *refLayout = new QVBoxLayout(ref);
        m_reference = new QButtonGroup(this);
        const char *refTexts[] = {"Keypad", "Potentiometer", "Analog Input (0-10V/4-20mA)", "Communication"};
        for (int i = 0; i < 4; ++i) {
            auto *b = new QRadioButton(QString::fromLatin1(refTexts[i]), ref);
            b->setObjectName(QStringLiteral("REFERENCE%1").arg(i, 2, 10, QLatin1Char('0')));
            m_reference->addButton(b, i);
            refLayout->addWidget(b);
        }
        // Both groups start on their first button; FormShow does not reset them, so a later show
        // keeps the previous picks.
        m_runStop->button(0)->setChecked(true);
        m_reference->button(0)->setChecked(true);
        auto *knob = new Knob(body);
        knob->setObjectName(QStringLiteral("FrequencyKnob"));
        knob->setFixedSize(140, 140);
        h->addWidget(run);
        h->addWidget(ref);
        h->addWidget(knob);
        h->addStretch(1);
        // The cast holds because createStep always gives the page a QVBoxLayout.
        static_cast<QVBoxLayout *>(body->layout())->addLayout(h);
    }
    m_pages->addTab(step, QStringLiteral("Step 2"));

    step = createStep(QStringLiteral("Frequency Limit, Acceleration and Deceleration Time"), &body);
    addRows(body, QuickSetupEditNumbers().mid(5), false);
    AddWizardTexts(
        static_cast<QVBoxLayout *>(body->layout()), body,
        {QStringLiteral("The frequency lower limit prevents the output frequency "),
         QStringLiteral("from going below the specified frequency."), QString(),
         QStringLiteral("Example 1: with an upper limit of 60 Hz and an acceleration time of 10 sec. the motor "
                        "reaches 30 Hz after 5 sec."),
         QStringLiteral("Example 2: with an upper limit of 50 Hz and a deceleration time of 5 sec. the motor "
                        "stops from 50 Hz in 5 sec.")});
    m_pages->addTab(step, QStringLiteral("Step 3"));

    step = createStep(QStringLiteral("Digital Input Configuration"), &body);
    // Step 4 rows are lists, and addRows makes them ignore Backspace.
    addRows(body, QuickSetupListNumbers(), true);
    {
        auto *h = new QHBoxLayout();
        auto *sw = new ToggleSwitch(body);
        sw->setObjectName(QStringLiteral("SW1"));
        sw->setFixedSize(60, 30);
        h->addWidget(new QLabel(QStringLiteral("SW1"), body));
        h->addWidget(sw);
        h->addStretch(1);
        static_cast<QVBoxLayout *>(body->layout())->addLayout(h);
    }
    AddWizardTexts(static_cast<QVBoxLayout *>(body->layout()), body,
                   {QStringLiteral("Use switch SW1 to select between NPN and PNP"),
                    QStringLiteral("NPN: S1-S4, use COM terminal"), QStringLiteral("PNP: S1-S4 use +24V terminal")});
    m_pages->addTab(step, QStringLiteral("Step 4"));

    step = createStep(QStringLiteral("Preset Frequencies"), &body);
    addRows(body, QuickSetupPresetNumbers(), false);
    AddWizardTexts(static_cast<QVBoxLayout *>(body->layout()), body,
                   {QStringLiteral("Preset frequencies that are used depend on the control mode and digital input "
                                   "configuration.")});
    m_pages->addTab(step, QStringLiteral("Step 5"));

    step = createStep(QStringLiteral("Confirmation"), &body);
    {
        auto *grid = new QGridLayout();
        // One entry per GO row: button object name, label, tooltip and the member slot it calls;
        // the loop puts each on its own grid line.
        const struct
        {
            const char *name;
            const char *label;
            const char *hint;
            void (QuickSetupWindow::*slot)();
        } gos[] = {
            {"TransferGo", "Transfer  to active parameter list", "Transfer parameters",
             &QuickSetupWindow::TransferClick},
            {"TransmitGo", "Transfer and write parameters to the drive", "Transfer and write parameters to the drive",
             &QuickSetupWindow::TransmitParameters},
            {"SaveGo", "Transfer and save parameters", "Transfer parameters and save parameters to disk",
             &QuickSetupWindow::SaveParaClick},
        };
        int line = 0;
        for (const auto &go : gos) {
            auto *b = MakeDialogButton(body, go.name, QStringLiteral("GO"), QStringLiteral("go"),
                                       QString::fromLatin1(go.hint));
            connect(b, &QPushButton::clicked, this, go.slot);
            grid->addWidget(new QLabel(QString::fromLatin1(go.label), body), line, 0);
            grid->addWidget(b, line, 1);
            ++line;
        }
        // The empty third column takes the spare width, keeping labels and GO buttons at the left.
        grid->setColumnStretch(2, 1);
        static_cast<QVBoxLayout *>(body->layout())->addLayout(grid);
    }
    m_pages->addTab(step, QStringLiteral("Step 6"));
    // Added after all content, so each step's widgets pack to the top; adding it earlier would
    // push later rows below the gap.
    for (int i = 0; i < m_pages->count(); ++i)
        static_cast<QVBoxLayout *>(m_pages->widget(i)->layout())->addStretch(1);

    // A separate widget, so printing can hide the whole bar while the window is grabbed.
    m_buttonBar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto *print = MakeDialogButton(m_buttonBar, "SpeedButton36", QStringLiteral("&Print Page"),
                                   QStringLiteral("log-print"), QStringLiteral("Print page contents"));
    auto *help = MakeDialogButton(m_buttonBar, "Help", QStringLiteral("&Help"), QStringLiteral("help"),
                                  QStringLiteral("Get Help!"));
    auto *back = MakeDialogButton(m_buttonBar, "BackStepButton", QStringLiteral("&Back Step"), QString(),
                                  QStringLiteral("Go one step back"));
    auto *next = MakeDialogButton(m_buttonBar, "NextPage", QStringLiteral("&Next Step"), QString(),
                                  QStringLiteral("Go to the next step"));
    auto *close = MakeDialogButton(m_buttonBar, "F3OK", QStringLiteral("&Close"), QStringLiteral("exit"),
                                   QStringLiteral("Close window"));
    bar->addWidget(print);
    bar->addWidget(help);
    bar->addStretch(1);
    bar->addWidget(back);
    bar->addWidget(next);
    bar->addSpacing(24);
    bar->addWidget(close);
    outer->addWidget(m_buttonBar);
    connect(print, &QPushButton::clicked, this, &QuickSetupWindow::SpeedButton36Click);
    connect(help, &QPushButton::clicked, this, &QuickSetupWindow::HelpClick);
    connect(back, &QPushButton::clicked, this, &QuickSetupWindow::BackStepButtonClick);
    connect(next, &QPushButton::clicked, this, &QuickSetupWindow::NextPageClick);
    connect(close, &QPushButton::clicked, this, &QuickSetupWindow::F3OKClick);
}

QWidget *QuickSetupWindow::createStep(const QString &text, QWidget **body)
{
    // The page is both returned and written to *body, so body must not be null; it starts with the
    // heading, the proceed hint and an 8-pixel gap.
    auto *page = new QWidget(m_pages);
    auto *v = new QVBoxLayout(page);
    v->addWidget(WizardHeading(page, text, 1.4));
    v->addWidget(new QLabel(kProceed, page));
    v->addSpacing(8);
    *body = page;
    return page;
}

void QuickSetupWindow::addRows(QWidget *page, const QList<int> &numbers, bool lists)
{
    auto *v = static_cast<QVBoxLayout *>(page->layout());
    auto *grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setColumnStretch(3, 1);
    int line = 0;
    for (int n : numbers) {
        // Rows are named from 'F' and the number, have no transmit button, and lists ignore
        // Backspace; a number repeated in numbers replaces its earlier m_rows entry.
        const ParameterRow row = createParameterRow(page, rowName('F', n), lists, false, true);
        grid->addWidget(row.title, line, 0);
        grid->addWidget(row.entry, line, 1, Qt::AlignLeft);
        grid->addWidget(row.unit, line, 2);
        m_rows.insert(n, row);
        ++line;
    }
    v->addLayout(grid);
}

const ParameterRow *QuickSetupWindow::row(int number) const
{
    auto it = m_rows.constFind(number);
    // nullptr for a number that has no row.
    return it == m_rows.constEnd() ? nullptr : &it.value();
}

void QuickSetupWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring from minimized, keep the current step and values.
    if (!event->spontaneous())
        FormShow();
}

void QuickSetupWindow::FormShow()
{
    m_pages->setCurrentIndex(0);
    bindControls();
    // When the application is not running, rows are still bound and titled but entries keep
    // whatever they held.
    if (appState().AppRunning)
        Set_Fields(0);
}

void QuickSetupWindow::bindControls()
{
    // Placeholders are resolved and the table checked before the walk, so list numbers, titles and
    // units read below are final.
    ResolvePlaceholders();
    CheckQuickSetupTable();
    for (const ParameterRecord &r : parameterDatabase().ParameterTable) {
        // Only group F, sub-group '0' records whose number is a quick setup number are bound.
        if (r.groupLetter != 'F' || r.subGroup != '0' || !IsQuickSetupNumber(r.number))
            continue;
        const ParameterRow &row = m_rows[r.number];
        // The list number stored as the tag is what loadEntry and storeEntry later use to find the
        // record.
        setTag(row.entry, r.listNumber);
        setRowTexts(row, QuickSetupCodePrefix(r) + r.title, r.unit);
    }
}

void QuickSetupWindow::Set_Fields(int direction)
{
    // Edits, then lists, then presets: the same numbers addRows created rows for. monitorCounts is
    // false, so the excluded flag never disables an entry here; any direction other than 0 stores.
    const QList<int> order = QuickSetupEditNumbers() + QuickSetupListNumbers() + QuickSetupPresetNumbers();
    for (int n : order) {
        QWidget *entry = m_rows.value(n).entry;
        if (direction == 0)
            loadEntry(entry, false);
        else
            storeEntry(entry, false);
    }
}

void QuickSetupWindow::NextPageClick()
{
    // Next stops at the last step and Back at the first; neither wraps around.
    if (m_pages->currentIndex() < m_pages->count() - 1)
        m_pages->setCurrentIndex(m_pages->currentIndex() + 1);
}

void QuickSetupWindow::BackStepButtonClick()
{
    if (m_pages->currentIndex() > 0)
        m_pages->setCurrentIndex(m_pages->currentIndex() - 1);
}

void QuickSetupWindow::SpeedButton36Click()
{
    // Prints the whole dialog with the button bar hidden.
    printWithDialog(this, m_buttonBar);
}

void QuickSetupWindow::HelpClick()
{
    Get_Help(QStringLiteral("QuickSetup"));
}

void QuickSetupWindow::F3OKClick()
{
    // Closes without storing; values typed since the last transfer stay only in the controls.
    reject();
}

void QuickSetupWindow::runTransfer(QuickSetupTransfer kind)
{
    QuickSetupTransferHooks h;
    h.storeWizard = [this] {
        // Reads the radio ids at the moment the hook runs; checkedId gives -1 if no button in a
        // group is checked.
        StoreSourceChoices(m_runStop->checkedId(), m_reference->checkedId());
        Set_Fields(1);
    };
    // The main window's commands are copied into the hooks at the time of the call.
    h.writeAllParameters = writeAllParameters;
    h.saveAs = saveAs;
    // On failure the wizard stays open on its current step.
    if (RunQuickSetupTransfer(kind, h))
        accept();
}

void QuickSetupWindow::TransferClick()
{
    runTransfer(QuickSetupTransfer::ToMemory);
}

void QuickSetupWindow::TransmitParameters()
{
    runTransfer(QuickSetupTransfer::ToDrive);
}

void QuickSetupWindow::SaveParaClick()
{
    runTransfer(QuickSetupTransfer::ToFile);
}
