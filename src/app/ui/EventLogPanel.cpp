/*
 * Shows the shared event log in a read-only, non-wrapping view under a header with five tool
 * buttons: open, save, print, copy and clear. The view follows the log through two signals.
 * lineAppended adds one line at the end while keeping the user's selection, and reset rebuilds the
 * whole text from the log's lines. Open and save go to the event log commands and clear empties
 * the log, so the view changes only through those signals. Copy takes the current selection, and
 * print draws the log's lines page by page on a chosen printer or a PDF file.
 */
#include "EventLogPanel.h"

#include "app/EventLogCommands.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/Prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Typed characters are discarded; selection and copying still work.
class ReadOnlyLog : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool event(QEvent *e) override
    {
        // Inside the log Ctrl+C copies; the main window's shortcut on the
        // same keys must not take it first.
        if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(e)->matches(QKeySequence::Copy)) {
            // Accepting the override makes Qt deliver the keys as a key press to this view, where
            // keyPressEvent passes them on as Copy.
            e->accept();
            return true;
        }
        return QPlainTextEdit::event(e);
    }
    // The newest line stays in view when the panel comes back or changes size.
    void showEvent(QShowEvent *e) override
    {
        QPlainTextEdit::showEvent(e);
        // Deferred to the next event loop turn, so the scroll range already reflects the new size.
        QTimer::singleShot(0, this, &ReadOnlyLog::scrollToEnd);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QPlainTextEdit::resizeEvent(e);
        QTimer::singleShot(0, this, &ReadOnlyLog::scrollToEnd);
    }

public:
    void scrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }
    // A line added below a selection that reaches the end must not join it.
    void appendKeepingSelection(const QString &line)
    {
        // Anchor and position are plain offsets; text is only added after them, so they still
        // point at the same characters afterwards.
        const QTextCursor before = textCursor();
        const int anchor = before.anchor();
        const int position = before.position();
        appendPlainText(line);
        QTextCursor after = textCursor();
        after.setPosition(anchor);
        after.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(after);
        // The view then jumps to the newest line wherever the user had scrolled.
        scrollToEnd();
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // Only Copy, Select All and the keys from Left to Page Down reach the base class; every
        // other key, typing included, is swallowed.
        if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll))
            QPlainTextEdit::keyPressEvent(e);
        else if (e->key() >= Qt::Key_Left && e->key() <= Qt::Key_PageDown)
            QPlainTextEdit::keyPressEvent(e);
    }
};
} // namespace

EventLogPanel::EventLogPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("InfoC"));
    setFrameShape(QFrame::NoFrame);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("InfoCHeader"));
    auto *head = new QHBoxLayout(m_header);
    head->setContentsMargins(10, 3, 6, 3);
    head->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Event Log"), m_header);
    title->setObjectName(QStringLiteral("InfoCTitle"));
    head->addWidget(title);
    head->addStretch(1);
    layout->addWidget(m_header);

    // The buttons are appended after the title and the stretch, so they sit at the right of the
    // header in this order.
    connect(addButton(QStringLiteral("OpenEventLog"), QStringLiteral("log-open"),
                      QStringLiteral("Open previously saved event log")),
            &QToolButton::clicked, this, &EventLogPanel::OpenEventLogClick);
    connect(addButton(QStringLiteral("SaveEventLog"), QStringLiteral("log-save"), QStringLiteral("Save event log")),
            &QToolButton::clicked, this, &EventLogPanel::SaveEventLogClick);
    connect(addButton(QStringLiteral("PrintEventLog"), QStringLiteral("log-print"),
                      QStringLiteral("Print event log contents")),
            &QToolButton::clicked, this, &EventLogPanel::PrintEventLogClick);
    connect(addButton(QStringLiteral("CopyEventLog"), QStringLiteral("log-copy"),
                      QStringLiteral("Copy event log contents to Windows clipboard")),
            &QToolButton::clicked, this, &EventLogPanel::CopyEventLogClick);
    connect(addButton(QStringLiteral("ClearInfo"), QStringLiteral("log-clear"), QStringLiteral("Clear event log")),
            &QToolButton::clicked, this, &EventLogPanel::ClearInfoClick);

    m_view = new ReadOnlyLog(this);
    m_view->setObjectName(QStringLiteral("InfoCenter"));
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // No wrapping: each log line stays one visual line, and long ones scroll sideways.
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(13);
    m_view->setFont(font);
    layout->addWidget(m_view, 1);

    EventLog &log = eventLog();
    // The cast holds because m_view is created as a ReadOnlyLog just above.
    connect(&log, &EventLog::lineAppended, this,
            [this](const QString &line) { static_cast<ReadOnlyLog *>(m_view)->appendKeepingSelection(line); });
    connect(&log, &EventLog::reset, this, &EventLogPanel::reload);
    // Fills the view with the lines logged before the panel existed.
    reload();
}

QToolButton *EventLogPanel::addButton(const QString &name, const QString &icon, const QString &hint)
{
    auto *b = new QToolButton(m_header);
    b->setObjectName(name);
    b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    // The header's QHBoxLayout must exist before the first call, as it does once the constructor
    // has created it.
    static_cast<QHBoxLayout *>(m_header->layout())->addWidget(b);
    return b;
}

void EventLogPanel::reload()
{
    // Replaces the whole text, dropping any selection, then scrolls to the newest line.
    m_view->setPlainText(eventLog().lines().join(QLatin1Char('\n')));
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
}

void EventLogPanel::OpenEventLogClick()
{
    OpenEventLog();
}

void EventLogPanel::SaveEventLogClick()
{
    SaveEventLog();
}

void EventLogPanel::CopyEventLogClick()
{
    // Copies only the selection; with nothing selected the clipboard is left unchanged.
    const QString selected = m_view->textCursor().selectedText();
    if (selected.isEmpty())
        return;
    QString text = selected;
    // A selection returns its line breaks as U+2029 paragraph separators; they become '\n' for
    // other programs.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QApplication::clipboard()->setText(text);
}

void EventLogPanel::ClearInfoClick()
{
    eventLog().clear();
}

void PrintEventLogLines(const QStringList &lines, QPrinter *printer)
{
    QPainter painter;
    // Each painter or page failure throws, so the caller shows one error message whichever step
    // failed.
    if (!painter.begin(printer))
        throw std::runtime_error("printer");
    QFont font(QStringLiteral("Courier"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    painter.setFont(font);
    const QFontMetrics fm(font, printer);
    // The page rectangle in device pixels at the printer's resolution; y is the text baseline,
    // starting at the ascent below the top.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const int lineHeight = fm.lineSpacing();
    int y = fm.ascent();
    QStringList all = lines;
    // A blank line and a fixed footer line follow the log's lines.
    all << QString() << QStringLiteral("QZ Link Software - ZAVO QZ drive commissioning and service tool");
    for (const QString &line : all) {
        // Example: ascent 40, line spacing 50, page height 1000 and descent 10 give baselines 40,
        // 90 ... 990 on one page (20 lines); the next, at 1040, starts a new page at 40.
        if (y > page.height() - fm.descent()) {
            if (!printer->newPage())
                throw std::runtime_error("printer");
            y = fm.ascent();
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    if (!painter.end())
        throw std::runtime_error("printer");
}

void EventLogPanel::PrintEventLogClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // Without a default printer the user is told first, and the dialog opens set to PDF output
    // with a file in the documents folder.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        ShowMessage(PromptKind::Plain,
                    QStringLiteral("The printer you are trying to use is currently not available.\rSelect available "
                                   "printer in next the window and press \"Print\" button again."));
        // Without a system printer the dialog still offers printing to a
        // PDF file: start it there with a name, not on a bare folder that
        // fails when accepted.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                      .filePath(QStringLiteral("QZ Link event log.pdf")));
        QPrintDialog dialog(&printer, window());
        // A cleared file name counts as cancelled.
        if (dialog.exec() != QDialog::Accepted || printer.outputFileName().isEmpty())
            return;
    } else {
        QPrintDialog dialog(&printer, window());
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The log is checked for content only after the dialog has been accepted.
    if (eventLog().isEmpty()) {
        ShowMessage(PromptKind::Warning, QStringLiteral("No information Present!"));
        return;
    }
    try {
        PrintEventLogLines(eventLog().lines(), &printer);
    } catch (...) {
        // Any exception from the printing becomes one error message; printing is not retried.
        ShowMessage(PromptKind::Error, QStringLiteral("An error occurred during printing!"));
    }
}
