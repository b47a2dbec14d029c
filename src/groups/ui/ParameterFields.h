#pragma once
// The controls of one parameter row (title, entry, unit, transmit button)
// and how they load from and store into program memory. Controls carry the
// record's list number in their "tag" property.

#include <QLineEdit>
#include <QString>

class QComboBox;
class QLabel;
class QPrinter;
class QToolButton;
class QWidget;

// A numeric entry: digits, "-" and "." only, typed or pasted; left, it shows
// its number clamped onto the values the drive will hold.
class ParameterEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ParameterEdit(QWidget *parent = nullptr);

    // CheckRange: the clamp on leaving.
    void CheckRange();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

struct ParameterRow
{
    QLabel *title = nullptr;
    QWidget *entry = nullptr; // ParameterEdit or QComboBox
    QLabel *unit = nullptr;
    QToolButton *transmit = nullptr; // none in the quick setup
};

// Controls named "F07Label", "F07", "F07Ext" and "F07TR".
ParameterRow createParameterRow(QWidget *parent, const QString &name, bool list, bool withTransmit,
                                bool listIgnoresBackspace);

int tagOf(const QWidget *control);
void setTag(QWidget *control, int tag);

// The row's texts from its record: title (with the prefix) and unit.
void setRowTexts(const ParameterRow &row, const QString &title, const QString &unit);

// An unavailable parameter shows "-" (so does a monitor parameter when
// monitorCounts); a stored change marks the parameter edited.
void loadEntry(QWidget *entry, bool monitorCounts);
bool storeEntry(QWidget *entry, bool monitorCounts);

// An image of the widget, fitted to the printer's page.
bool printWidgetImage(QWidget *widget, QPrinter *printer);
// The print dialog, then the widget; hideDuring is hidden while it is drawn.
void printWithDialog(QWidget *widget, QWidget *hideDuring = nullptr);
