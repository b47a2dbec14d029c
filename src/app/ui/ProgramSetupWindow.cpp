/*
 * A modal dialog that shows the program options on four pages. A list on the left picks the page,
 * and Page buttons step through the pages and wrap around. The pages are built once, in the
 * constructor, from kPageOrder. Every option gets a check box, except Motor50Hz, which gets a
 * radio pair and the node-scan count edit. Each time the dialog is shown, FormShow loads the
 * stored values into the controls. Accept clamps the node count, writes every option and the count
 * back, reloads the program options and may offer drive-model selection; Cancel writes nothing.
 */
#include "ProgramSetupWindow.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "base/SettingsStore.h"
#include "base/ui/Help.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Options in the order each page shows them.
using O = Option;
// kPageOrder[i] lists page i's options top to bottom, and kPages[i] gives that page's title; both
// share the index used by the list rows and the stack.
const QList<Option> kPageOrder[4] = {
    {O::StandardSoftware /* L1 */, O::TransparentSoftware /* L9 */, O::ScanDriveTypeOnConnect /* L3 */,
     O::Motor50Hz /* L24 */, O::AdvancedParameters /* L15 */, O::SerialHeartbeat /* L14 */},
    {O::WelcomeAtStartup /* L4 */, O::StartupQuestions /* L5 */, O::VisualSetupAtStartup /* L6 */,
     O::OfferBackupAfterConnect /* L26 */, O::EventLogShown /* L11 */},
    {O::CheckLimitsOnRead /* L27 */, O::ConfirmDriveParameterChange /* L2 */, O::OverviewAfterRead /* L7 */,
     O::ProjectInfoAfterLoad /* L8 */, O::ScanInformation /* L12 */, O::OverviewAfterLoad /* L13 */,
     O::ConfirmProgramParameterChange /* L20 */, O::IgnoreParameterErrors /* L22 */, O::ListMenu /* L10 */},
    {O::ConfirmRun /* L16 */, O::ConfirmStop /* L17 */, O::ConfirmReference /* L19 */, O::ConfirmReset /* L18 */,
     O::ConfirmKeypadCloseInSerialControl /* L21 */, O::ConfirmDirection /* L23 */, O::KeypadWarning /* L28 */},
};
const OptionPage kPages[4] = {OptionPage::SoftwareNetwork, OptionPage::ProgramStartup, OptionPage::ParameterEdit,
                              OptionPage::KeypadOperator};
} // namespace

ProgramSetupWindow::ProgramSetupWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PSetup"));
    setWindowTitle(QStringLiteral("Program setup"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    auto *body = new QHBoxLayout();
    m_nav = new QListWidget(this);
    m_nav->setObjectName(QStringLiteral("PageList"));
    m_nav->setFixedWidth(190);
    m_pages = new QStackedWidget(this);
    // List row i and stack page i are added together, so a list row number is also a page number.
    for (int i = 0; i < 4; ++i) {
        m_nav->addItem(optionPageTitle(kPages[i]));
        m_pages->addWidget(buildPage(i));
    }
    connect(m_nav, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of −1, meaning nothing is selected, leaves the current page as it is.
        if (row >= 0)
            m_pages->setCurrentIndex(row);
    });
    body->addWidget(m_nav);
    body->addWidget(m_pages, 1);
    outer->addLayout(body, 1);

    auto *buttons = new QHBoxLayout();
    // The two Page buttons differ only in their mnemonic: Alt+P goes back and Alt+G goes forward.
    auto *back = new QPushButton(QStringLiteral("&Page"), this);
    back->setObjectName(QStringLiteral("BackStepButton"));
    back->setToolTip(QStringLiteral("Go to previous page"));
    // Alt+A belongs to Accept; the caption reads the same.
    auto *next = new QPushButton(QStringLiteral("Pa&ge"), this);
    next->setObjectName(QStringLiteral("NextStepButton"));
    next->setToolTip(QStringLiteral("Go to the next page"));
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setToolTip(QStringLiteral("Get Help!"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("SpeedButton2"));
    cancel->setToolTip(QStringLiteral("Discard changes"));
    auto *accept = new QPushButton(QStringLiteral("&Accept"), this);
    accept->setObjectName(QStringLiteral("SpeedButton1"));
    accept->setToolTip(QStringLiteral("Accept drive setup"));
    accept->setDefault(true);
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    next->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    next->setLayoutDirection(Qt::RightToLeft); // arrow after the text
    // With auto-default off, Enter triggers only Accept, whichever button has focus.
    for (QPushButton *b : {back, next, help, cancel, accept})
        b->setAutoDefault(false);
    accept->setDefault(true);
    buttons->addWidget(back);
    buttons->addWidget(next);
    buttons->addStretch(1);
    buttons->addWidget(help);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    outer->addLayout(buttons);

    connect(back, &QPushButton::clicked, this, &ProgramSetupWindow::BackStepButtonClick);
    connect(next, &QPushButton::clicked, this, &ProgramSetupWindow::NextStepButtonClick);
    connect(help, &QPushButton::clicked, this, &ProgramSetupWindow::HelpClick);
    connect(cancel, &QPushButton::clicked, this, &ProgramSetupWindow::SpeedButton2Click);
    connect(accept, &QPushButton::clicked, this, &ProgramSetupWindow::SpeedButton1Click);

    // This selects the first page through the currentRowChanged handler.
    m_nav->setCurrentRow(0);
    resize(720, 460);
    // Creating the window loads the working copies.
    LoadProgramOptions();
}

// Builds one page: a bold title, then a control for each of the page's options in kPageOrder
// order. The startup page (index 1) also gets the update-check box and the proxy link.
QWidget *ProgramSetupWindow::buildPage(int pageIndex)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("Page%1").arg(pageIndex + 1));
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(optionPageTitle(kPages[pageIndex]), page);
    title->setObjectName(QStringLiteral("PageTitle"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);

    for (Option n : kPageOrder[pageIndex]) {
        const OptionDefinition *d = findOption(n);
        // Motor50Hz is one stored flag shown as two radio buttons: L24 checked means the flag is
        // true, and L25 is only its opposite. The node-count edit is placed on the same page here.
        if (n == Option::Motor50Hz /* L24 */) {
            auto *group = new QGroupBox(QStringLiteral("Drive Default Class:"), page);
            auto *g = new QVBoxLayout(group);
            m_l24 = new QRadioButton(QString::fromLatin1(d->caption), group);
            m_l24->setObjectName(QStringLiteral("L24"));
            m_l25 = new QRadioButton(QStringLiteral("230V/460V (60Hz Motor)"), group);
            m_l25->setObjectName(QStringLiteral("L25"));
            g->addWidget(m_l24);
            g->addWidget(m_l25);
            layout->addWidget(group);

            auto *scan = new QGroupBox(QStringLiteral("Network Node Scan"), page);
            auto *s = new QHBoxLayout(scan);
            s->addWidget(new QLabel(QStringLiteral("Maximum Number of Nodes to Scan:"), scan));
            m_nodes = new QLineEdit(scan);
            m_nodes->setObjectName(QStringLiteral("NSC"));
            // At most three characters; the event filter limits which ones can be typed.
            m_nodes->setMaxLength(3);
            m_nodes->setFixedWidth(60);
            m_nodes->installEventFilter(this);
            connect(m_nodes, &QLineEdit::editingFinished, this, &ProgramSetupWindow::SCANNODEExit);
            s->addWidget(m_nodes);
            s->addStretch(1);
            layout->addWidget(scan);
            // No check box is made for Motor50Hz, so m_boxes has no entry for it, and FormShow and
            // Accept handle it separately.
            continue;
        }
        auto *box = new QCheckBox(QString::fromLatin1(d->caption), page);
        box->setObjectName(optionKey(n));
        // A hint with no characters leaves the box without a tool tip.
        if (*d->hint)
            box->setToolTip(QString::fromLatin1(d->hint));
        // Hidden options keep their control so their value round-trips.
        box->setVisible(d->shown);
        // m_boxes maps each option to its box; box() and the load and store loops look up by
        // option.
        m_boxes.insert(n, box);
        layout->addWidget(box);
    }
    connect(box(Option::StandardSoftware /* L1 */), &QCheckBox::clicked, this, &ProgramSetupWindow::L1Click);
    if (pageIndex == 1) {
        connect(box(Option::StartupQuestions /* L5 */), &QCheckBox::clicked, this, &ProgramSetupWindow::L5Click);
        m_checkUpdates = new QCheckBox(QStringLiteral("Check for updates"), page);
        m_checkUpdates->setObjectName(QStringLiteral("L50"));
        layout->addWidget(m_checkUpdates);
        // The href is only a tag: without external links the click emits linkActivated, which runs
        // URLClick.
        auto *proxy = new QLabel(QStringLiteral("<a href=\"proxy\">Use Proxy Server</a>"), page);
        proxy->setObjectName(QStringLiteral("URL"));
        connect(proxy, &QLabel::linkActivated, this, &ProgramSetupWindow::URLClick);
        layout->addWidget(proxy);
    }
    layout->addStretch(1);
    return page;
}

int ProgramSetupWindow::currentPage() const
{
    return m_pages->currentIndex();
}

void ProgramSetupWindow::showPage(int index)
{
    // Adding 4 before the modulo wraps both ways: −1 goes to page 3 and 4 goes to page 0.
    m_nav->setCurrentRow((index + 4) % 4);
}

void ProgramSetupWindow::showEvent(QShowEvent *event)
{
    // The controls are loaded on every show, so reopening after Cancel shows the stored values
    // again.
    FormShow();
    QDialog::showEvent(event);
}

void ProgramSetupWindow::FormShow()
{
    // m_shown is false while the controls are loaded, and L5Click shows its warning only once it
    // is true again.
    m_shown = false;
    AppState &st = appState();
    // The stored L1 and L9 flags are first brought in line with the running state. For example, if
    // the state says true and the stored value is false, true is written, so the box below shows
    // true.
    if (readStoredOption(Option::StandardSoftware /* L1 */, false) != st.StandardSoftware)
        writeStoredOption(Option::StandardSoftware /* L1 */, st.StandardSoftware);
    if (readStoredOption(Option::TransparentSoftware /* L9 */, false) != st.TransparentSoftware)
        writeStoredOption(Option::TransparentSoftware /* L9 */, st.TransparentSoftware);

    for (const OptionDefinition &d : optionTable()) {
        if (d.number == Option::Motor50Hz /* L24 */)
            continue;
        // L9 is always read with a default of false, whatever its table default is.
        const bool def = (d.number == Option::TransparentSoftware /* L9 */) ? false : d.defaultValue;
        // Every table option except Motor50Hz must have a box from buildPage.
        m_boxes.value(d.number)->setChecked(readStoredOption(d.number, def));
    }
    const bool class50 = readStoredOption(Option::Motor50Hz /* L24 */, false);
    m_l24->setChecked(class50);
    m_l25->setChecked(!class50);
    m_checkUpdates->setChecked(ReadUpdateNotification());

    // L9 can be changed only while L1 is checked; L1Click keeps this rule after clicks.
    box(Option::TransparentSoftware /* L9 */)->setEnabled(box(Option::StandardSoftware /* L1 */)->isChecked());
    // The L1 value at show is kept so Accept can tell whether the user changed it.
    m_l1AtShow = box(Option::StandardSoftware /* L1 */)->isChecked();
    m_l9AtShow = box(Option::TransparentSoftware /* L9 */)->isChecked();

    // The stored count goes into the program options as well as into the edit.
    programOptions().ScanNodeCount = readStoredScanNodeCount();
    m_nodes->setText(QString::number(programOptions().ScanNodeCount));
    m_shown = true;
}

void ProgramSetupWindow::SpeedButton1Click()
{
    // As if the edit lost focus to the button.
    SCANNODEExit();
    // Every table option is written back, the hidden ones too, with Motor50Hz taken from the L24
    // radio button.
    for (const OptionDefinition &d : optionTable()) {
        const bool value =
            d.number == Option::Motor50Hz /* L24 */ ? m_l24->isChecked() : m_boxes.value(d.number)->isChecked();
        writeStoredOption(d.number, value);
    }
    // The update-check box is stored through the callback when one is set, and directly otherwise.
    if (updateNotification)
        updateNotification(m_checkUpdates->isChecked());
    else
        WriteUpdateNotification(m_checkUpdates->isChecked());
    // Only a whole number is stored, brought into the scan range.
    writeStoredScanNodeCount(m_nodes->text());
    // The program options are reloaded from the stored values just written, so the program sees
    // the changes at once.
    LoadProgramOptions();
    AppendEventLog(QStringLiteral("Program setup activated"));
    // The question is asked only if L1 differs from its value at show. Because the question comes
    // before the test of driveSelection, it is still asked when no callback is set; the callback
    // runs only on Yes.
    if (box(Option::StandardSoftware /* L1 */)->isChecked() != m_l1AtShow
        && prompter().ask(PromptKind::Warning,
                          QStringLiteral("Standard software setup has been changed, to activate this function select "
                                         "drive model. Proceed?"),
                          Yes | No)
               == Yes
        && driveSelection)
        driveSelection();
    // The dialog closes only after any drive selection has returned.
    accept();
}

void ProgramSetupWindow::SpeedButton2Click()
{
    // Nothing is written; the next show reloads the stored values.
    reject();
}

void ProgramSetupWindow::HelpClick()
{
    Get_Help(QStringLiteral("ProgramSetup"));
}

void ProgramSetupWindow::NextStepButtonClick()
{
    showPage(currentPage() + 1);
}

void ProgramSetupWindow::BackStepButtonClick()
{
    showPage(currentPage() - 1);
}

void ProgramSetupWindow::L1Click()
{
    box(Option::TransparentSoftware /* L9 */)->setEnabled(box(Option::StandardSoftware /* L1 */)->isChecked());
}

void ProgramSetupWindow::L5Click()
{
    // Warns only when the click checked L5 while L4 is also checked.
    if (box(Option::StartupQuestions /* L5 */)->isChecked() && box(Option::WelcomeAtStartup /* L4 */)->isChecked()
        && m_shown)
        ShowMessage(PromptKind::Information,
                    QStringLiteral("Uncheck the welcome screen option for the startup questions to work!"));
}

void ProgramSetupWindow::URLClick()
{
    if (proxySettings)
        proxySettings();
    // The box is read again after the proxy settings, which drops any unaccepted change to it.
    m_checkUpdates->setChecked(ReadUpdateNotification());
}

bool ProgramSetupWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nodes && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Digits, '-', '.' and backspace; editing keys pass.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const QChar c = text.at(0);
            if (!(c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')))
                return true;
        }
    } else if (watched == m_nodes && event->type() == QEvent::FocusOut) {
        // Leaving the edit clamps its value; the event still goes on to the base class.
        SCANNODEExit();
    }
    return QDialog::eventFilter(watched, event);
}

void ProgramSetupWindow::SCANNODEExit()
{
    // Rules: empty text becomes "1". A parsed value of 0 or less becomes "1", for example "-3". A
    // value above kScanNodeMax becomes the maximum. Text that parseInteger rejects is left as it
    // is.
    const QString text = m_nodes->text();
    int value = 0;
    if (text.isEmpty())
        m_nodes->setText(QStringLiteral("1"));
    else if (SettingsStore::parseInteger(text, &value)) {
        if (value <= 0)
            m_nodes->setText(QStringLiteral("1"));
        else if (value > kScanNodeMax)
            m_nodes->setText(QString::number(kScanNodeMax));
    }
}
