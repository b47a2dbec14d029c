/*
 * Shows a small dialog for entering search text: an editable combo box prefilled with fixed
 * proposals, a Search button and a Close button. Search, or Return/Enter typed in the box, saves
 * the text to the application state's LastSearchText, sets SearchRequested and accepts. Close
 * clears the flag and rejects. Each time the dialog is shown, the flag is cleared and the last
 * saved text is put back, so a caller reads SearchRequested and LastSearchText after the dialog
 * closes.
 */
#include "SearchWindow.h"

#include "base/AppState.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QStringList SearchProposals()
{
    return {QStringLiteral("%"),         QStringLiteral("Acceleration"), QStringLiteral("Baseblock"),
            QStringLiteral("Bias"),      QStringLiteral("Control"),      QStringLiteral("Deceleration"),
            QStringLiteral("Detection"), QStringLiteral("Display"),      QStringLiteral("Fault"),
            QStringLiteral("Frequency"), QStringLiteral("Gain"),         QStringLiteral("Hz"),
            QStringLiteral("Input"),     QStringLiteral("Language"),     QStringLiteral("Limit"),
            QStringLiteral("Mode"),      QStringLiteral("Motor"),        QStringLiteral("Offset"),
            QStringLiteral("Output"),    QStringLiteral("PID"),          QStringLiteral("Preset"),
            QStringLiteral("Reference"), QStringLiteral("Run"),          QStringLiteral("Torque"),
            QStringLiteral("Trip"),      QStringLiteral("V/f")};
}

SearchWindow::SearchWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSearchIt"));
    setWindowTitle(QStringLiteral("Search for parameter(s)"));
    m_box = new QComboBox;
    m_box->setObjectName(QStringLiteral("SearchBox"));
    m_box->setEditable(true);
    // Typed text is never added to the list, so the proposals stay the same fixed set between
    // openings.
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->addItems(SearchProposals());
    m_box->setToolTip(QStringLiteral("Enter text then press enter or search button"));
    m_box->setMinimumWidth(260);
    // The filter on the line edit sees Return and Enter before the combo box or the dialog handles
    // them; see eventFilter.
    m_box->lineEdit()->installEventFilter(this);
    auto *search = new QPushButton(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("PRGBUTTON"));
    search->setToolTip(QStringLiteral("Start search"));
    // Neither button is a default button, so Return in the box runs only the filter's search and
    // never clicks a button as well.
    search->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("F3OK"));
    close->setToolTip(QStringLiteral("Close window"));
    close->setAutoDefault(false);
    connect(search, &QPushButton::clicked, this, &SearchWindow::PRGBUTTONClick);
    connect(close, &QPushButton::clicked, this, [this] {
        SearchRequested = false;
        reject();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter text to search for:")));
    layout->addWidget(m_box);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(search);
    row->addWidget(close);
    layout->addLayout(row);
}

void SearchWindow::showEvent(QShowEvent *event)
{
    // Cleared on every show, so a search requested during an earlier opening does not count for
    // this one.
    SearchRequested = false;
    m_box->setEditText(appState().LastSearchText);
    QDialog::showEvent(event);
}

bool SearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PRGBUTTONClick();
            // Returning true swallows the key, so nothing else reacts to it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SearchWindow::PRGBUTTONClick()
{
    // Flag and text are set before accept(), so code that reacts to the dialog closing already
    // sees both.
    SearchRequested = true;
    appState().LastSearchText = m_box->currentText();
    accept();
}
