#pragma once
// The parameter group windows (GroupB0 basic, group F; GroupA0 advanced,
// group C) share this class. Seven pages of parameter rows each, built from the
// group's page table; values load from program memory when shown and are
// stored only by OK or, for the span of a transmission, by the transmit
// buttons.

#include "groups/GroupPages.h"
#include "groups/GroupTransmit.h"
#include "groups/ui/ParameterFields.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QPushButton;
class QTabWidget;

class GroupWindow : public QDialog
{
    Q_OBJECT
public:
    GroupWindow(GroupKind kind, QWidget *parent);

    const GroupLayout &layout() const { return m_layout; }
    // The parameter number whose title is drawn in red; -1 for none.
    int highlighted() const { return m_highlighted; }
    void setHighlighted(int number) { m_highlighted = number; }
    QTabWidget *pages() const { return m_pages; }
    // The row of a parameter number, or nullptr.
    const ParameterRow *row(int number) const;

    // Binds every record of the letter and sub-group to its row; resolves
    // the table's placeholders first.
    void bind_group(char letter, char subGroup);
    // 0 loads every control from program memory, 1 stores them.
    void set_fields(int direction);

    // Opens the communication setup for a single transmit made off line.
    std::function<void()> openCommunicationSetup;

public Q_SLOTS:
    void F3OKClick();
    void ESCCANCELClick();
    void TRANSMITClick();
    void BitBtn63Click();
    void TransmitSingleClick();
    void Next_PageClick();
    void Prev_PageClick();
    void Print_ButtonClick();
    void Help_ButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormShow();
    void FormClose();
    QWidget *createPage(int page);
    void paintHighlight(bool red);
    GroupWindowHooks transmitHooks();
    void setTransmitting(bool transmitting);

    const GroupLayout &m_layout;
    int m_highlighted = -1;
    QTabWidget *m_pages = nullptr;
    QHash<int, ParameterRow> m_rows;
    QList<int> m_numbers; // parameter-number order
    QList<QWidget *> m_windowButtons;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Highlights the number (-1 none), binds, selects the page (-1 keeps the
// last one shown) and shows the window modally.
int open_group_window(GroupWindow *window, int highlighted, int page);
// The same steps without showing: tests and callers that show it themselves.
void prepare_group_window(GroupWindow *window, int highlighted, int page);
