/*
 * Provides a fixed-font text editor limited to a set number of characters, and a project
 * information dialog built around it. addInformationControls adds the editor and the Accept, Close
 * and Cancel buttons to a given layout and returns them in InformationControls. On each showing
 * the program starts, the dialog loads the names and memo lines from projectInfo. It saves them
 * through StoreProjectInfoTexts on Accept or Close and records whether it was cancelled in
 * projectInfoWindowState. It registers itself on construction and unregisters on destruction only
 * if it is still the registered window.
 */
#include "ProjectInformationWindow.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

LimitedMemo::LimitedMemo(int maxLength, QWidget *parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedMemo::enforceLimit);
}

QStringList LimitedMemo::lines() const
{
    // One entry per line; an empty editor yields one empty string, not an empty list.
    return toPlainText().split(QLatin1Char('\n'));
}

void LimitedMemo::setLines(const QStringList &lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
    // The cursor returns to the start, so a long text opens at its first line.
    moveCursor(QTextCursor::Start);
}

void LimitedMemo::enforceLimit()
{
    // setPlainText below emits textChanged again, and m_cutting ends that nested call at once.
    if (m_cutting)
        return;
    const QString text = toPlainText();
    if (text.size() <= m_maxLength)
        return;
    m_cutting = true;
    // Typing or pasting past the limit keeps the first characters.
    QTextCursor cursor = textCursor();
    // The caret keeps its place but never goes past the new end: with a limit of 100 and the caret
    // at 120 after a paste, it lands at 100.
    const int position = std::min(cursor.position(), m_maxLength);
    setPlainText(text.left(m_maxLength));
    cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
    m_cutting = false;
}

InformationControls addInformationControls(QWidget *window, QVBoxLayout *layout)
{
    InformationControls c{};
    layout->addWidget(new QLabel(QStringLiteral("Information"), window));
    c.memo = new LimitedMemo(kInformationMemoLimit, window);
    c.memo->setObjectName(QStringLiteral("USERBLOCK"));
    // Room for a full information line of 80 characters.
    const QFontMetrics metrics(c.memo->font());
    // The width is kLineLength plus four 'M' glyphs in the memo's fixed font, and the height is 14
    // line spacings.
    c.memo->setMinimumWidth(metrics.horizontalAdvance(QString(ProjectInfo::kLineLength + 4, QLatin1Char('M'))));
    c.memo->setMinimumHeight(metrics.lineSpacing() * 14);
    layout->addWidget(c.memo, 1);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    c.accept = new QPushButton(QStringLiteral("&Accept"), window);
    c.accept->setObjectName(QStringLiteral("OKBTN"));
    c.accept->setToolTip(QStringLiteral("Accept user information"));
    c.close = new QPushButton(QStringLiteral("&Close"), window);
    c.close->setObjectName(QStringLiteral("CLOSEBTN"));
    c.close->setToolTip(QStringLiteral("Close user information screen"));
    c.cancel = new QPushButton(QStringLiteral("&Cancel"), window);
    c.cancel->setObjectName(QStringLiteral("CANCEL"));
    c.cancel->setToolTip(QStringLiteral("Discard changes"));
    // autoDefault is off, so no button becomes the Enter target just by taking focus.
    for (QPushButton *b : {c.accept, c.close, c.cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    return c;
}

ProjectInformationWindow::ProjectInformationWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserInformation"));
    setWindowTitle(QStringLiteral("Project Information"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/project-info.svg")));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    m_projectName = new QLineEdit(this);
    m_projectName->setObjectName(QStringLiteral("ProjectName"));
    m_projectName->setMaxLength(ProjectInfo::kNameLength);
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("username"));
    m_userName->setMaxLength(ProjectInfo::kNameLength);
    form->addRow(QStringLiteral("Project Name"), m_projectName);
    form->addRow(QStringLiteral("User Name"), m_userName);
    outer->addLayout(form);

    const InformationControls controls = addInformationControls(this, outer);
    m_memo = controls.memo;
    m_accept = controls.accept;
    m_close = controls.close;
    m_cancel = controls.cancel;

    connect(m_accept, &QPushButton::clicked, this, &ProjectInformationWindow::OKBTNClick);
    // Close, visible only in view-only mode, shares Accept's handler, so it also stores the texts
    // and clears the cancelled flag.
    connect(m_close, &QPushButton::clicked, this, &ProjectInformationWindow::OKBTNClick);
    connect(m_cancel, &QPushButton::clicked, this, &ProjectInformationWindow::CANCELClick);
    setProjectInfoWindow(this);
}

ProjectInformationWindow::~ProjectInformationWindow()
{
    if (projectInfoWindow() == this)
        setProjectInfoWindow(nullptr);
}

void ProjectInformationWindow::RefreshProjectInfoControls()
{
    m_memo->setLines(ProjectInfoMemoLines());
    m_projectName->setText(projectInfo().ProjectName);
    m_userName->setText(projectInfo().UserName);
}

void ProjectInformationWindow::StoreProjectInfo()
{
    StoreProjectInfoTexts(m_projectName->text(), m_userName->text(), m_memo->lines());
}

QStringList ProjectInformationWindow::informationLines() const
{
    return m_memo->lines();
}

void ProjectInformationWindow::showEvent(QShowEvent *event)
{
    // Only showings the program starts reload the controls, so show events from the window system
    // keep edits that are not yet saved.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void ProjectInformationWindow::FormShow()
{
    // Starts as cancelled and is cleared only by OKBTNClick, so every other way of closing counts
    // as cancelled.
    projectInfoWindowState().ProjectInfoCancelled = true;
    RefreshProjectInfoControls();
    const bool viewOnly = projectInfoWindowState().ProjectInfoViewOnly;
    m_close->setVisible(viewOnly);
    m_accept->setVisible(!viewOnly);
    m_cancel->setVisible(!viewOnly);
    setWindowTitle(QStringLiteral("Project Information"));
    m_projectName->setFocus();
}

void ProjectInformationWindow::OKBTNClick()
{
    projectInfoWindowState().ProjectInfoCancelled = false;
    StoreProjectInfo();
    accept();
}

void ProjectInformationWindow::CANCELClick()
{
    reject();
}

void ProjectInformationWindow::reject()
{
    // Cancel, Escape and the close box all end here and mark the dialog as cancelled.
    projectInfoWindowState().ProjectInfoCancelled = true;
    QDialog::reject();
}
