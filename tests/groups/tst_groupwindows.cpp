// The group windows offscreen: rows built from the page tables and bound to
// their records, typing and pasting into an edit, OK and Cancel, the
// highlighted parameter and the page buttons.

#include "GroupTestSupport.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "base/FatalError.h"
#include "base/ProgramOptions.h"
#include "groups/ui/AdvancedGroupWindow.h"
#include "groups/ui/BasicGroupWindow.h"
#include "groups/ui/ParameterFields.h"
#include "params/DriveModels.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// Builds the window for a parameter letter. "F" gives the basic group window and any other letter
// the advanced one, so the data rows pass "F" or "C" and rows() passes the code's first character.
std::unique_ptr<GroupWindow> makeWindow(const QString &letter)
{
    if (letter == QLatin1String("F"))
        return std::make_unique<BasicGroupWindow>();
    return std::make_unique<AdvancedGroupWindow>();
}

// Looks a child up by object name and type. The result is null when no such child exists, and
// callers that dereference it rely on the window having built that row.
template<typename T>
T *child(QWidget *w, const QString &name)
{
    return w->findChild<T *>(name);
}

void clickButton(QWidget *w, const char *name)
{
    // A failed QVERIFY2 here returns from this helper only. The failure is recorded, but the
    // calling test goes on to its next line.
    QAbstractButton *b = w->findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Opens the window as the program does, without blocking on exec.
void openWindow(GroupWindow &w, int highlighted = -1, int page = -1)
{
    // A highlighted value or page of -1 asks for no highlight and no page change;
    // highlightedTitleIsRedWhileOpen shows the page last shown being kept.
    prepare_group_window(&w, highlighted, page);
    w.show();
    // Focus only moves inside the active window, so leave() and the focus-out handling that
    // typing() and pasting() check depend on this call.
    QApplication::setActiveWindow(&w);
}

// Moves the focus away, as leaving an edit by Tab or mouse does.
void leave(QWidget *edit)
{
    // Focusing the edit first makes sure it owns the focus. The move to HelpButton is then a real
    // focus-out, which is when typed text is checked, clamped and rounded.
    edit->setFocus();
    edit->window()->findChild<QPushButton *>(QStringLiteral("HelpButton"))->setFocus();
}
} // namespace

class TestGroupWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the resource set named resources once, before any window is built.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void pages_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QStringList>("captions");
        // Each group has seven page captions. The ranges skip numbers that have no row; for
        // example, C48 to C53 fall between "C40 - C47" and "C54 - C55".
        QTest::newRow("basic") << "F" << QStringList{"F01 - F10", "F11 - F20", "F21 - F27", "F28 - F36",
                                                     "F37 - F42", "F43 - F50", "F51 - F52"};
        QTest::newRow("advanced") << "C" << QStringList{"C00 - C10", "C11 - C13", "C14 - C26", "C27 - C29",
                                                        "C30 - C39", "C40 - C47", "C54 - C55"};
    }
    void pages()
    {
        QFETCH(QString, letter);
        QFETCH(QStringList, captions);
        // The environment with built tables lives for this test only, and every test builds its
        // own before making a window.
        TestEnvironment env(TestEnvironment::BuiltTables);
        auto w = makeWindow(letter);
        QStringList shown;
        // Collects the captions in tab order, so a missing, extra or reordered page fails the
        // single list comparison.
        for (int i = 0; i < w->pages()->count(); ++i)
            shown << w->pages()->tabText(i);
        QCOMPARE(shown, captions);
        // Both group windows share one title and the same OK, Cancel and Transmit buttons, found
        // by object name.
        QCOMPARE(w->windowTitle(), QStringLiteral("QZ Parameters"));
        QCOMPARE(child<QPushButton>(w.get(), "F3OK")->text(), QStringLiteral("&Ok"));
        QCOMPARE(child<QPushButton>(w.get(), "ESCCANCEL")->text(), QStringLiteral("&Cancel"));
        QCOMPARE(child<QPushButton>(w.get(), "TRANSMIT")->text(), QStringLiteral("&Transmit Group"));
        // Alt+T is Transmit Group's and Alt+P Print's; the page keeps its words.
        QCOMPARE(child<QPushButton>(w.get(), "BitBtn63")->text(), QStringLiteral("Transmit P&age"));
        // No row for the copy module and the drive's own link settings.
        QVERIFY(!child<QWidget>(w.get(), "C48") && !child<QWidget>(w.get(), "C53"));
    }

    void rows_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("shown"); // edit text, or the selected list entry
        QTest::addColumn<int>("listRows");  // -1: a numeric edit
        // The shown text keeps the row's own decimals: F01 shows 5.0 with one decimal, and F07
        // shows 60.00 with two.
        QTest::newRow("F01 edit") << "F01"
                                  << "F01 Acceleration Time"
                                  << "sec."
                                  << "5.0" << -1;
        QTest::newRow("F07 two decimals") << "F07"
                                          << "F07 Frequency Upper Limit"
                                          << "Hz"
                                          << "60.00" << -1;
        // F43's 3.4 depends on the model that activateModel() selects, unlike the fixed defaults
        // of the other rows.
        QTest::newRow("F43 of the model") << "F43"
                                          << "F43 Motor Rated Current"
                                          << "A"
                                          << "3.4" << -1;
        QTest::newRow("F04 list of three") << "F04"
                                           << "F04 Run Command Source"
                                           << ""
                                           << "00-Keypad" << 3;
        // An empty shown skips the selected-entry check. listRows is the number of visible
        // entries: 8 for a long list, and the list's own length for short ones such as F04 (3) and
        // C00 (2).
        QTest::newRow("F11 long list") << "F11"
                                       << "F11 Terminal S1 function"
                                       << ""
                                       << "" << 8;
        QTest::newRow("C00 first advanced") << "C00"
                                            << "C00 Reverse Operation"
                                            << ""
                                            << "" << 2;
        QTest::newRow("C54 last page") << "C54"
                                       << "C54 Communication Error Detection Time"
                                       << "sec."
                                       << "0.0" << -1;
    }
    void rows()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, unit);
        QFETCH(QString, shown);
        QFETCH(int, listRows);
        TestEnvironment env(TestEnvironment::BuiltTables);
        // A model must be active before the window is built, because rows such as F43 take their
        // values from it.
        QVERIFY(activateModel());
        auto w = makeWindow(code.left(1));
        openWindow(*w);
        QCOMPARE(child<QLabel>(w.get(), code + "Label")->text(), title);
        QCOMPARE(child<QLabel>(w.get(), code + "Ext")->text(), unit);
        // The entry and its TR button both carry the record's listNumber as their tag, which is
        // how a row's widgets map back to its record.
        const ParameterRecord &r = record(code);
        QWidget *entry = child<QWidget>(w.get(), code);
        QCOMPARE(tagOf(entry), int(r.listNumber));
        QCOMPARE(tagOf(child<QToolButton>(w.get(), code + "TR")), int(r.listNumber));
        QCOMPARE(child<QToolButton>(w.get(), code + "TR")->toolTip(), QStringLiteral("Transmit single parameter"));
        if (listRows < 0) {
            auto *edit = qobject_cast<QLineEdit *>(entry);
            QVERIFY(edit);
            QCOMPARE(edit->text(), shown);
            // Numeric edits take at most six characters; typing() shows the seventh key being
            // dropped.
            QCOMPARE(edit->maxLength(), 6);
        } else {
            auto *list = qobject_cast<QComboBox *>(entry);
            QVERIFY(list);
            // The lists are not editable, so only their own entries can be chosen.
            QVERIFY(!list->isEditable());
            QCOMPARE(list->maxVisibleItems(), listRows);
            if (!shown.isEmpty())
                QCOMPARE(list->currentText(), shown);
        }
        // A row that is available in the current control mode is enabled; unavailableRows covers
        // the opposite case.
        QVERIFY(entry->isEnabled());
    }

    // Not in this control mode: "-" and disabled; OK keeps the stored values.
    void unavailableRows()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        // A modeEnabled[0] of zero makes the row unavailable in control mode 0. The stored values
        // are read first, so the test can prove that OK leaves them untouched.
        record("F22").modeEnabled[0] = 0;
        record("F21").modeEnabled[0] = 0;
        const float f22 = record("F22").values[0];
        const float f21 = record("F21").values[0];
        BasicGroupWindow w;
        openWindow(w);
        auto *edit = child<QLineEdit>(&w, "F22");
        QCOMPARE(edit->text(), QStringLiteral("-"));
        QVERIFY(!edit->isEnabled());
        auto *list = child<QComboBox>(&w, "F21");
        // An unavailable list is cut down to the single "-" entry.
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentText(), QStringLiteral("-"));
        QVERIFY(!list->isEnabled());
        clickButton(&w, "F3OK");
        QCOMPARE(record("F22").values[0], f22);
        QCOMPARE(record("F21").values[0], f21);
        // Pressing OK with no changed value does not set Modified.
        QVERIFY(!appState().Modified);
    }

    void monitorParameterShowsDash()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        // Setting excluded makes F50 a monitor parameter: it shows "-", is disabled, and its
        // transmit button answers with an information prompt instead of sending.
        record("F50").excluded = 1;
        BasicGroupWindow w;
        openWindow(w);
        QCOMPARE(child<QLineEdit>(&w, "F50")->text(), QStringLiteral("-"));
        QVERIFY(!child<QLineEdit>(&w, "F50")->isEnabled());
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("This is a monitor parameter and can not be changed.\rUse the online "
                                      "monitoring function in this program to view this parameter."),
                       Ok, PromptKind::Information);
        // Page 5 is "F43 - F50", so F50's transmit button is on the shown page when it is clicked.
        w.pages()->setCurrentIndex(5);
        clickButton(&w, "F50TR");
        VERIFY_PROMPTS_DONE(prompts);
    }

    void typing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        // typed is the text right after the keys, and left is the text after focus leaves. The
        // letters in "1a2b.3" are refused as typed, which gives 12.3.
        QTest::newRow("letters are not taken") << "F01"
                                               << "1a2b.3"
                                               << "12.3"
                                               << "12.3";
        // A value above the maximum stays while typing and is clamped on leaving: 250 in F22
        // becomes 200.00.
        QTest::newRow("above maximum") << "F22"
                                       << "250"
                                       << "250"
                                       << "200.00";
        // The seventh key is dropped by the six-character limit, and 123456 is then clamped to
        // F01's maximum, 999.0.
        QTest::newRow("six characters at most") << "F01"
                                                << "1234567"
                                                << "123456"
                                                << "999.0";
        // A minus sign is accepted while typing; on leaving, -5 is raised to 0.0.
        QTest::newRow("negative") << "F01"
                                  << "-5"
                                  << "-5"
                                  << "0.0";
        QTest::newRow("off the grid") << "F43"
                                      << "0.34"
                                      << "0.34"
                                      << "0.4";
        // Extra decimals stay while typing and are rounded to F07's two decimals on leaving:
        // 45.678 becomes 45.68.
        QTest::newRow("too many decimals") << "F07"
                                           << "45.678"
                                           << "45.678"
                                           << "45.68";
    }
    void typing()
    {
        QFETCH(QString, code);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        BasicGroupWindow w;
        // code.mid(1) drops the letter ("F43" gives 43), and pageOfNumber() finds the page holding
        // that number, so the edit is on the shown page.
        openWindow(w, -1, pageOfNumber(w.layout(), code.mid(1).toInt()));
        auto *edit = child<QLineEdit>(&w, code);
        edit->setFocus();
        // Clearing first makes the keys replace the stored value instead of appending to it.
        edit->clear();
        QTest::keyClicks(edit, keys);
        QCOMPARE(edit->text(), typed);
        leave(edit);
        QCOMPARE(edit->text(), left);
    }

    void pasting_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("left");
        // "2500" passes as a number and is clamped to 999.0 on leaving. "12 sec." is refused
        // whole, and the empty edit becomes 0.0. "7.25" is kept and rounded to one decimal, 7.3.
        QTest::newRow("a number above the maximum") << "2500"
                                                    << "2500"
                                                    << "999.0";
        QTest::newRow("text with a unit is refused") << "12 sec."
                                                     << ""
                                                     << "0.0";
        QTest::newRow("a plain number") << "7.25"
                                        << "7.25"
                                        << "7.3";
    }
    void pasting()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, pasted);
        QFETCH(QString, left);
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        BasicGroupWindow w;
        openWindow(w, -1, 0);
        auto *edit = child<QLineEdit>(&w, "F01");
        edit->setFocus();
        edit->clear();
        QApplication::clipboard()->setText(clipboard);
        // paste() puts the clipboard text through the same input checks as typed keys, so the
        // whole text is either taken or refused.
        edit->paste();
        QCOMPARE(edit->text(), pasted);
        leave(edit);
        QCOMPARE(edit->text(), left);
    }

    void okAndCancel_data()
    {
        QTest::addColumn<bool>("l20");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("open");
        // answer is the scripted reply to the L20 question, and NoButton means no question is
        // expected. stored says whether the edits reach the records, and open whether the window
        // stays shown.
        QTest::newRow("OK") << false << "F3OK" << int(NoButton) << true << false;
        QTest::newRow("OK with L20, Yes") << true << "F3OK" << int(Yes) << true << false;
        QTest::newRow("OK with L20, Cancel") << true << "F3OK" << int(Cancel) << false << true;
        QTest::newRow("Cancel") << false << "ESCCANCEL" << int(NoButton) << false << false;
        QTest::newRow("Cancel with L20 asks nothing") << true << "ESCCANCEL" << int(NoButton) << false << false;
    }
    void okAndCancel()
    {
        QFETCH(bool, l20);
        QFETCH(QString, button);
        QFETCH(int, answer);
        QFETCH(bool, stored);
        QFETCH(bool, open);
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        // With L20 on, OK first asks a Yes/Cancel warning; Cancel never asks.
        setOption(Option::ConfirmProgramParameterChange /* L20 */, l20);
        BasicGroupWindow w;
        openWindow(w, -1, 0);
        auto *edit = child<QLineEdit>(&w, "F01");
        // 2000 is above F01's maximum, so a stored value comes out as 999.
        edit->setText(QStringLiteral("2000"));
        auto *list = child<QComboBox>(&w, "F04");
        // Index 2 of F04's list stores code 2.
        list->setCurrentIndex(2);
        ScriptedPrompter prompts;
        if (answer != NoButton)
            prompts.expect(QStringLiteral("Settings will now be changed in program memory!, Continue?"),
                           PromptButton(answer), PromptKind::Warning, Yes | Cancel);
        clickButton(&w, qPrintable(button));
        VERIFY_PROMPTS_DONE(prompts);
        // Stored values are clamped like left ones.
        QCOMPARE(record("F01").values[0], stored ? 999.f : 5.f);
        QCOMPARE(record("F04").values[0], stored ? 2.f : 0.f);
        QCOMPARE(appState().Modified, stored);
        QCOMPARE(appState().ParameterEdited, stored);
        QCOMPARE(w.isVisible(), open);
        // After Cancel on the L20 question the window stays open with the typed text unchanged.
        if (open)
            QCOMPARE(edit->text(), QStringLiteral("2000"));
        // The next opening shows program memory again.
        w.hide();
        openWindow(w);
        // Reopening reloads the edits from the records: 999.0 after storing, otherwise 5.0, even
        // though 2000 was left in the edit.
        QCOMPARE(edit->text(), stored ? QStringLiteral("999.0") : QStringLiteral("5.0"));
    }

    void highlightedTitleIsRedWhileOpen()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        AdvancedGroupWindow w;
        // Highlighting 14 on page 2 selects C14 on "C14 - C26" and colours its title red.
        openWindow(w, 14, 2);
        QCOMPARE(w.pages()->currentIndex(), 2);
        auto *label = child<QLabel>(&w, "C14Label");
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        clickButton(&w, "ESCCANCEL");
        // Closing the window returns the highlighted title to black.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The menu commands open with no highlight on the page last shown.
        openWindow(w, -1, -1);
        // A page of -1 keeps the page last shown, and a highlight of -1 leaves every title
        // uncoloured.
        QCOMPARE(w.pages()->currentIndex(), 2);
        QVERIFY(label->palette().color(QPalette::WindowText) != QColor(Qt::red));
    }

    void pageButtons()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        BasicGroupWindow w;
        openWindow(w, -1, 0);
        // Each page has its own Previous, Next and Print buttons, so the lambda looks them up on
        // the current page for every click.
        auto pageButton = [&](const char *name) {
            return w.pages()->currentWidget()->findChild<QToolButton *>(QString::fromLatin1(name));
        };
        // Previous on the first page stays at index 0, and Next on the last of the seven pages
        // stays at index 6.
        QTest::mouseClick(pageButton("PagePrevious"), Qt::LeftButton);
        QCOMPARE(w.pages()->currentIndex(), 0);
        for (int i = 1; i < 7; ++i) {
            QTest::mouseClick(pageButton("PageNext"), Qt::LeftButton);
            QCOMPARE(w.pages()->currentIndex(), i);
        }
        QTest::mouseClick(pageButton("PageNext"), Qt::LeftButton);
        QCOMPARE(w.pages()->currentIndex(), 6);
        QTest::mouseClick(pageButton("PagePrevious"), Qt::LeftButton);
        QCOMPARE(w.pages()->currentIndex(), 5);
        QCOMPARE(pageButton("PageNext")->toolTip(), QStringLiteral("Next page"));
        QCOMPARE(pageButton("PagePrint")->toolTip(), QStringLiteral("Print page contents"));
    }

    void bindingTableErrors_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("fatal");
        // Giving record 10 a number that has no row makes binding throw a FatalError naming its
        // group: 53 is past F52, and 56 is past C55. Number 50 lies in the gap between C47 and
        // C54, which binding passes over without error.
        QTest::newRow("basic number without a row") << "F" << 53 << "TAG NUMBER BASIC GROUP TITLE NOT FOUND!";
        QTest::newRow("advanced number without a row") << "C" << 56 << "TAG NUMBER ADVANCED GROUP TITLE NOT FOUND!";
        QTest::newRow("advanced copy module is passed over") << "C" << 50 << "";
    }
    void bindingTableErrors()
    {
        QFETCH(QString, letter);
        QFETCH(int, number);
        QFETCH(QString, fatal);
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        record(letter + "10").number = quint16(number);
        auto w = makeWindow(letter);
        try {
            prepare_group_window(w.get(), -1, -1);
            // This line is reached only when nothing was thrown; it fails when a fatal text was
            // expected.
            QVERIFY2(fatal.isEmpty(), "the binding must end the program");
        } catch (const FatalError &e) {
            QCOMPARE(e.text(), fatal);
        }
    }

    void bindingResolvesPlaceholders()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        // A definition file's "maximum: the model's output current" code.
        record("F43").maximum = float(Placeholder::MaximumCurrent10);
        BasicGroupWindow w;
        openWindow(w, -1, 5);
        // Binding writes the resolved 4.5 into the record itself, not only into the edit.
        QCOMPARE(record("F43").maximum, 4.5f);
        auto *edit = child<QLineEdit>(&w, "F43");
        edit->setText(QStringLiteral("99"));
        leave(edit);
        // 99 is clamped to the resolved maximum, 4.5.
        QCOMPARE(edit->text(), QStringLiteral("4.5"));
    }
};

// QTEST_MAIN creates the QApplication the windows need and runs each private slot, once per data
// row for slots that have a _data function.
QTEST_MAIN(TestGroupWindows)
#include "tst_groupwindows.moc"
