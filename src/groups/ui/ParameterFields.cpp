/*
 * Builds the controls of one parameter row and moves values between those controls and the
 * parameter records they are bound to. Each entry carries a record's list number in its "tag"
 * property. loadEntry and storeEntry read that tag, fetch the record through BoundRecord and leave
 * the text, enabled state and change detection to the GroupFields helpers. ParameterEdit clamps
 * its own text through the record found by the same tag whenever it loses focus. The print helpers
 * grab a widget as an image and scale it onto a printer page.
 */
#include "ParameterFields.h"

#include "base/Prompter.h"
#include "groups/GroupFields.h"
#include "params/ParameterDatabase.h"

#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {
// Property name shared by tagOf and setTag; a control's link to its record lives only under this
// name.
const char *const kTag = "tag";

// Lists that take no Backspace.
class BackspaceFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Swallows Backspace key presses only; returning true keeps them from the combo, and every
    // other event goes on to the base filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// With monitorCounts false the excluded flag is ignored and only IsAvailable decides; with it true
// an excluded record also counts as unavailable.
bool available(const ParameterRecord &r, bool monitorCounts)
{
    return IsAvailable(r) && !(monitorCounts && r.excluded);
}
} // namespace

ParameterEdit::ParameterEdit(QWidget *parent) : QLineEdit(parent)
{
    // Caps the length at six characters on top of whatever the validator accepts.
    setMaxLength(6);
    // A validator rather than a key filter, so pasted text obeys the same rule.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), this));
}

void ParameterEdit::CheckRange()
{
    // An unbound edit (tag with no record) or a disabled one keeps its text as typed; otherwise
    // LeaveEditText decides the clamped text.
    const ParameterRecord *r = FindParameterByTag(tagOf(this));
    if (!r || !isEnabled())
        return;
    setText(LeaveEditText(*r, text()));
}

void ParameterEdit::focusOutEvent(QFocusEvent *event)
{
    // Clamps before the base handler runs, so the text is final by the time focus has left.
    CheckRange();
    QLineEdit::focusOutEvent(event);
}

int tagOf(const QWidget *control)
{
    // A null control, or one whose property was never set, reads as 0, the same as an unbound
    // entry.
    return control ? control->property(kTag).toInt() : 0;
}

void setTag(QWidget *control, int tag)
{
    control->setProperty(kTag, tag);
}

ParameterRow createParameterRow(QWidget *parent, const QString &name, bool list, bool withTransmit,
                                bool listIgnoresBackspace)
{
    // Creates the controls without laying them out; all are parented to parent, which owns them,
    // and the caller places them. Entries start with tag 0 until a bind step sets the list number.
    ParameterRow row;
    row.title = new QLabel(name, parent);
    row.title->setObjectName(name + QStringLiteral("Label"));
    if (list) {
        auto *combo = new QComboBox(parent);
        combo->setMinimumWidth(320);
        if (listIgnoresBackspace)
            combo->installEventFilter(new BackspaceFilter(combo));
        row.entry = combo;
    } else {
        auto *edit = new ParameterEdit(parent);
        edit->setFixedWidth(90);
        edit->setAlignment(Qt::AlignRight);
        row.entry = edit;
    }
    row.entry->setObjectName(name);
    setTag(row.entry, 0);
    // "sec." is only a starting text; setRowTexts replaces it with the record's unit.
    row.unit = new QLabel(QStringLiteral("sec."), parent);
    row.unit->setObjectName(name + QStringLiteral("Ext"));
    row.unit->setMinimumWidth(40);
    // Without withTransmit the transmit member stays nullptr, so callers must test it before use.
    if (withTransmit) {
        row.transmit = new QToolButton(parent);
        row.transmit->setObjectName(name + QStringLiteral("TR"));
        row.transmit->setIcon(QIcon(QStringLiteral(":/icons/write.svg")));
        row.transmit->setToolTip(QStringLiteral("Transmit single parameter"));
        row.transmit->setAutoRaise(true);
        setTag(row.transmit, 0);
    }
    return row;
}

void setRowTexts(const ParameterRow &row, const QString &title, const QString &unit)
{
    row.title->setText(title);
    row.unit->setText(unit);
}

void loadEntry(QWidget *entry, bool monitorCounts)
{
    const int tag = tagOf(entry);
    // For an edit, availability also honours monitorCounts; for a list only IsAvailable counts.
    if (auto *edit = qobject_cast<ParameterEdit *>(entry)) {
        const ParameterRecord &r = BoundRecord(tag, QStringLiteral("LIST TAG NUMBER = 0"));
        const EditField field = LoadEditField(r, available(r, monitorCounts));
        edit->setText(field.text);
        edit->setEnabled(field.enabled);
    } else if (auto *combo = qobject_cast<QComboBox *>(entry)) {
        const ParameterRecord &r = BoundRecord(tag, QStringLiteral("TAG NUMBER = 0"));
        const ListField field = LoadListField(r, tag, IsAvailable(r));
        // The list is cleared and refilled on every load, so entries from an earlier record never
        // remain before the selection is set.
        combo->clear();
        combo->addItems(field.entries);
        combo->setCurrentIndex(field.selected);
        combo->setEnabled(field.enabled);
        // A negative visibleRows leaves the drop-down height unchanged.
        if (field.visibleRows >= 0)
            combo->setMaxVisibleItems(field.visibleRows);
    }
}

bool storeEntry(QWidget *entry, bool monitorCounts)
{
    const int tag = tagOf(entry);
    bool changed = false;
    if (auto *edit = qobject_cast<ParameterEdit *>(entry)) {
        ParameterRecord &r = BoundRecord(tag, QStringLiteral("LIST TAG NUMBER = 0"));
        // An edit's enabled state is refreshed even when nothing gets stored; its text is written
        // only when the record is available.
        edit->setEnabled(EditAllowed(r) && available(r, monitorCounts));
        if (available(r, monitorCounts))
            changed = StoreEditField(r, edit->text());
    } else if (auto *combo = qobject_cast<QComboBox *>(entry)) {
        ParameterRecord &r = BoundRecord(tag, QStringLiteral("TAG NUMBER = 0"));
        // A list is left untouched unless IsAvailable holds; monitorCounts plays no part for
        // lists.
        if (IsAvailable(r)) {
            combo->setEnabled(EditAllowed(r));
            changed = StoreListField(r, combo->currentText(), true);
            combo->setMaxVisibleItems(DropDownRows(combo->count()));
        }
    }
    // Only a real change marks the parameter edited and makes the result true.
    if (changed)
        MarkParameterEdited();
    return changed;
}

bool printWidgetImage(QWidget *widget, QPrinter *printer)
{
    // Grabbed before the painter opens, so the image shows the widget as it is on screen right
    // now.
    const QPixmap image = widget->grab();
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRect page = painter.viewport();
    QSize size = image.size();
    // Keeps the aspect ratio: a 1000x700 image on a 4800x6000 viewport scales by 4.8 to 4800x3360
    // and is drawn from the viewport's top-left.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), image);
    return painter.end();
}

void printWithDialog(QWidget *widget, QWidget *hideDuring)
{
    const QString unavailable = QStringLiteral("The selected printer is currently unavailable.");
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, widget->window());
    // A cancelled dialog prints nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Hidden only between accepting the dialog and drawing, so it is missing from the grabbed
    // image; it is shown again whether printing worked or not.
    if (hideDuring)
        hideDuring->hide();
    const bool printed = printWidgetImage(widget, &printer);
    if (hideDuring)
        hideDuring->show();
    if (!printed)
        ShowMessage(PromptKind::Plain, unavailable);
}
