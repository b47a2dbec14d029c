/*
 * Builds a modal dialog for one parameter group from its GroupLayout: one tab per page, one row
 * per number with a title, entry, unit and transmit button, and a bar of window buttons.
 * bind_group ties rows to parameter records by giving them the records' texts and list numbers as
 * tags. set_fields then loads or stores every row in page order. Showing the window loads the
 * fields and paints the highlighted row's title red. OK stores and accepts, Cancel discards, and
 * the transmit buttons go through TransmitGroup, TransmitPage or TransmitSingle with hooks that
 * store the window and disable its buttons.
 */
#include "GroupWindow.h"

#include "base/AppState.h"
#include "base/FatalError.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "base/ui/DialogButton.h"
#include "base/ui/Help.h"
#include "groups/GroupFields.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"
#include "transfer/TransferProgress.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton *pageButton(QWidget *parent, const char *name, const QIcon &icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(icon);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}
} // namespace

GroupWindow::GroupWindow(GroupKind kind, QWidget *parent) : QDialog(parent), m_layout(groupLayout(kind))
{
    setObjectName(QString::fromLatin1(kind == GroupKind::Basic ? "GroupB0" : "GroupA0"));
    setWindowTitle(QStringLiteral("QZ Parameters"));
    setWindowIcon(QIcon(
        QString::fromLatin1(kind == GroupKind::Basic ? ":/icons/basic-params.svg" : ":/icons/advanced-params.svg")));
    setModal(true);
    resize(1000, 700);

    auto *outer = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 110px; min-height: 30px; }"));
    // Pages are created in layout order, so a tab index equals its page index; createPage also
    // fills m_rows, m_numbers and the row transmit buttons in m_windowButtons.
    for (int p = 0; p < kGroupPageCount; ++p)
        m_pages->addTab(createPage(p), QString::fromLatin1(m_layout.pages[std::size_t(p)].caption));
    outer->addWidget(m_pages, 1);

    auto *bar = new QHBoxLayout();
    auto *print = MakeDialogButton(this, "PrintButton", QStringLiteral("&Print"), QStringLiteral("log-print"),
                                   QStringLiteral("Print page contents"));
    auto *help = MakeDialogButton(this, "HelpButton", QStringLiteral("&Help"), QStringLiteral("help"),
                                  QStringLiteral("Get Help !"));
    auto *group = MakeDialogButton(this, "TRANSMIT", QStringLiteral("&Transmit Group"), QStringLiteral("write"),
                                   QStringLiteral("Transmit parameter group to the drive"));
    auto *page = MakeDialogButton(this, "BitBtn63", QStringLiteral("Transmit P&age"), QStringLiteral("write"),
                                  QStringLiteral("Transmit parameter group to the drive"));
    m_ok = MakeDialogButton(this, "F3OK", QStringLiteral("&Ok"), QString(), QStringLiteral("Accept"));
    m_cancel =
        MakeDialogButton(this, "ESCCANCEL", QStringLiteral("&Cancel"), QString(), QStringLiteral("Discard changes"));
    m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    bar->addWidget(print);
    bar->addWidget(help);
    bar->addStretch(1);
    bar->addWidget(page);
    bar->addWidget(group);
    bar->addSpacing(24);
    bar->addWidget(m_ok);
    bar->addWidget(m_cancel);
    outer->addLayout(bar);
    // These and the row transmit buttons are the widgets setTransmitting disables during a
    // transmit.
    m_windowButtons << group << page << m_ok << m_cancel;

    connect(print, &QPushButton::clicked, this, &GroupWindow::Print_ButtonClick);
    connect(help, &QPushButton::clicked, this, &GroupWindow::Help_ButtonClick);
    connect(group, &QPushButton::clicked, this, &GroupWindow::TRANSMITClick);
    connect(page, &QPushButton::clicked, this, &GroupWindow::BitBtn63Click);
    connect(m_ok, &QPushButton::clicked, this, &GroupWindow::F3OKClick);
    connect(m_cancel, &QPushButton::clicked, this, &GroupWindow::ESCCANCELClick);
}

QWidget *GroupWindow::createPage(int page)
{
    auto *w = new QWidget(m_pages);
    w->setObjectName(QStringLiteral("Page%1").arg(page));
    auto *v = new QVBoxLayout(w);
    auto *grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    // Unit and transmit button stay beside the entry; the room is left on the right.
    grid->setColumnStretch(4, 1);
    int line = 0;
    for (int n : pageNumbers(m_layout, page)) {
        const bool list = isListRow(m_layout, n);
        // In the basic layout every list ignores Backspace; in the advanced layout only lists 13,
        // 14, 15 and 26 do.
        const bool ignoresBackspace =
            list && (m_layout.allListsIgnoreBackspace || m_layout.backspaceIgnoredLists.contains(n));
        const ParameterRow row = createParameterRow(w, rowName(m_layout.letter, n), list, true, ignoresBackspace);
        grid->addWidget(row.title, line, 0);
        grid->addWidget(row.entry, line, 1, Qt::AlignLeft);
        grid->addWidget(row.unit, line, 2);
        grid->addWidget(row.transmit, line, 3);
        connect(row.transmit, &QToolButton::clicked, this, &GroupWindow::TransmitSingleClick);
        // m_rows finds a row by its number, and m_numbers keeps page order for set_fields.
        m_rows.insert(n, row);
        m_numbers << n;
        m_windowButtons << row.transmit;
        ++line;
    }
    v->addLayout(grid);
    v->addStretch(1);

    auto *footer = new QHBoxLayout();
    auto *print = pageButton(w, "PagePrint", QIcon(QStringLiteral(":/icons/log-print.svg")),
                             QStringLiteral("Print page contents"));
    auto *help =
        pageButton(w, "PageHelp", QIcon(QStringLiteral(":/icons/help.svg")), QStringLiteral("View program help"));
    auto *prev =
        pageButton(w, "PagePrevious", style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Previous page"));
    auto *next = pageButton(w, "PageNext", style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Next page"));
    footer->addWidget(print);
    footer->addWidget(help);
    footer->addStretch(1);
    footer->addWidget(prev);
    footer->addWidget(next);
    v->addLayout(footer);
    connect(print, &QToolButton::clicked, this, &GroupWindow::Print_ButtonClick);
    connect(help, &QToolButton::clicked, this, &GroupWindow::Help_ButtonClick);
    connect(prev, &QToolButton::clicked, this, &GroupWindow::Prev_PageClick);
    connect(next, &QToolButton::clicked, this, &GroupWindow::Next_PageClick);
    return w;
}

const ParameterRow *GroupWindow::row(int number) const
{
    auto it = m_rows.constFind(number);
    // Null for a number without a row, e.g. one in the advanced skipped range.
    return it == m_rows.constEnd() ? nullptr : &it.value();
}

void GroupWindow::bind_group(char letter, char subGroup)
{
    // Limits and values must be plain numbers before any control shows one.
    ResolvePlaceholders();
    // A row whose record vanished with a rebuilt table must not keep its old tag.
    for (const ParameterRow &r : std::as_const(m_rows)) {
        setTag(r.entry, 0);
        setTag(r.transmit, 0);
    }
    for (const ParameterRecord &rec : parameterDatabase().ParameterTable) {
        // Only records of this group letter and sub-group are bound.
        if (rec.groupLetter != letter || rec.subGroup != subGroup)
            continue;
        const int n = rec.number;
        if (isSkipped(m_layout, n))
            continue;
        const ParameterRow *r = row(n);
        // A record in the group whose number has no row and is not skipped ends the program with
        // the layout's title text.
        if (!r)
            ReportFatalError(QString::fromLatin1(m_layout.titleMissing));
        setRowTexts(*r, CodePrefix(rec) + rec.title, rec.unit);
        // The entry and the transmit button get the same tag, the record's list number, which
        // TransmitSingle later uses to find the record.
        setTag(r->entry, rec.listNumber);
        setTag(r->transmit, rec.listNumber);
    }
}

void GroupWindow::set_fields(int direction)
{
    for (int n : std::as_const(m_numbers)) {
        QWidget *entry = m_rows.value(n).entry;
        // Direction 0 loads; any other value stores.
        if (direction == 0)
            loadEntry(entry, true);
        else
            storeEntry(entry, true);
    }
}

void GroupWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only shows the program itself causes reload the fields, so pending edits are not
    // overwritten.
    if (!event->spontaneous())
        FormShow();
}

void GroupWindow::FormShow()
{
    setWindowTitle(QStringLiteral("QZ Parameters"));
    raise();
    // Fields are loaded only once the application is running.
    if (appState().AppRunning)
        set_fields(0);
    paintHighlight(true);
}

void GroupWindow::done(int result)
{
    // done is reached by accept, reject and Escape alike, so the highlight is reset on every
    // close.
    FormClose();
    QDialog::done(result);
}

void GroupWindow::FormClose()
{
    paintHighlight(false);
}

void GroupWindow::paintHighlight(bool red)
{
    // Nothing is painted when the highlighted number has no row.
    if (const ParameterRow *r = row(m_highlighted)) {
        QPalette palette = r->title->palette();
        palette.setColor(QPalette::WindowText, red ? Qt::red : Qt::black);
        r->title->setPalette(palette);
    }
}

void GroupWindow::F3OKClick()
{
    // With the option set, any answer other than Yes leaves the window open and nothing stored.
    if (option(Option::ConfirmProgramParameterChange /* L20 */)
        && prompter().ask(PromptKind::Warning,
                          QStringLiteral("Settings will now be changed in program memory!, Continue?"), Yes | Cancel)
               != Yes)
        return;
    set_fields(1);
    accept();
}

void GroupWindow::ESCCANCELClick()
{
    reject();
}

GroupWindowHooks GroupWindow::transmitHooks()
{
    GroupWindowHooks h;
    // Storing the window into program memory for a transmit is undone by TransmitScope's restore
    // when the transmit ends.
    h.storeWindow = [this] { set_fields(1); };
    h.setTransmitting = [this](bool on) { setTransmitting(on); };
    h.openCommunicationSetup = openCommunicationSetup;
    return h;
}

void GroupWindow::setTransmitting(bool transmitting)
{
    for (QWidget *b : std::as_const(m_windowButtons))
        b->setEnabled(!transmitting);
}

void GroupWindow::TRANSMITClick()
{
    TransmitGroup(m_layout, transmitHooks());
}

void GroupWindow::BitBtn63Click()
{
    // The current tab index is the page index because tabs were added in page order.
    TransmitPage(m_layout, m_pages->currentIndex(), transmitHooks());
}

void GroupWindow::TransmitSingleClick()
{
    // The sender is the clicked row's transmit button, whose tag bind_group set from the record's
    // list number.
    TransmitSingle(tagOf(qobject_cast<QWidget *>(sender())), transmitHooks());
}

void GroupWindow::Next_PageClick()
{
    // Stays on the last page instead of wrapping around.
    if (m_pages->currentIndex() < m_pages->count() - 1)
        m_pages->setCurrentIndex(m_pages->currentIndex() + 1);
}

void GroupWindow::Prev_PageClick()
{
    if (m_pages->currentIndex() > 0)
        m_pages->setCurrentIndex(m_pages->currentIndex() - 1);
}

void GroupWindow::Print_ButtonClick()
{
    printWithDialog(m_pages->currentWidget());
}

void GroupWindow::Help_ButtonClick()
{
    Get_Help(QStringLiteral("Edit_Parameters"));
}

void prepare_group_window(GroupWindow *window, int highlighted, int page)
{
    window->setHighlighted(highlighted);
    // Binding always uses sub-group '0'; it must come before exec, because the show loads fields
    // through the tags bound here.
    window->bind_group(window->layout().letter, '0');
    // A page out of range leaves the current tab as it is.
    if (page >= 0 && page < window->pages()->count())
        window->pages()->setCurrentIndex(page);
}

int open_group_window(GroupWindow *window, int highlighted, int page)
{
    prepare_group_window(window, highlighted, page);
    // The result of exec is Accepted after OK and Rejected after Cancel or Escape.
    return window->exec();
}
