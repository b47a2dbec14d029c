// Where a window's tool bars were left survives the window: stored under the
// window's menu path, section Layout, as the bar frame's own Base64 state.

#include "TestEnvironment.h"
#include "base/SettingsStore.h"
#include "base/ui/BarLayout.h"

#include <QMainWindow>
#include <QTest>
#include <QToolBar>

namespace {

// A test-only menu path; the save, the restore and the stored helper all use it.
const QString kPath = QStringLiteral("SOFTWARE\\ZAVO\\QZ\\TEST\\MENU1A");

// Two bars at the top, as the windows build them.
struct Frame
{
    QMainWindow window;
    QToolBar *first = nullptr;
    QToolBar *second = nullptr;
    // Both bars start in the top area; the fixed geometry gives the restore a known starting point
    // to compare against.
    Frame()
    {
        first = new QToolBar(QStringLiteral("First"), &window);
        first->setObjectName(QStringLiteral("First"));
        second = new QToolBar(QStringLiteral("Second"), &window);
        second->setObjectName(QStringLiteral("Second"));
        window.addToolBar(Qt::TopToolBarArea, first);
        window.addToolBar(Qt::TopToolBarArea, second);
        window.setGeometry(40, 50, 420, 300);
    }
};

QString stored(const QString &name)
{
    return SettingsStore(kPath).ReadString(QStringLiteral("Layout"), name, QStringLiteral("<none>"));
}

} // namespace

class TestBarLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savesAndRestores_data();
    void savesAndRestores();
    void nothingStoredKeepsTheFrameAsBuilt_data();
    void nothingStoredKeepsTheFrameAsBuilt();
};

void TestBarLayout::savesAndRestores_data()
{
    QTest::addColumn<bool>("withGeometry");
    QTest::newRow("bar frame of a window") << false;
    QTest::newRow("main window") << true;
}

void TestBarLayout::savesAndRestores()
{
    QFETCH(bool, withGeometry);
    TestEnvironment env;
    Frame saved;
    // Three changes for the restore to bring back: the second bar moved to the left, the first
    // hidden, and a new geometry.
    saved.window.addToolBar(Qt::LeftToolBarArea, saved.second);
    saved.first->hide();
    saved.window.setGeometry(60, 70, 500, 320);
    SaveBarLayout(saved.window, kPath, withGeometry);

    // State is the window's saveState bytes stored as Base64 text.
    QCOMPARE(stored(QStringLiteral("State")), QString::fromLatin1(saved.window.saveState().toBase64()));
    // Geometry is written only when asked for; otherwise the key stays missing.
    QCOMPARE(stored(QStringLiteral("Geometry")),
             withGeometry ? QString::fromLatin1(saved.window.saveGeometry().toBase64()) : QStringLiteral("<none>"));

    // A fresh frame is built as the windows build it, then restored from the store.
    Frame restored;
    RestoreBarLayout(restored.window, kPath, withGeometry);
    QCOMPARE(restored.window.toolBarArea(restored.second), Qt::LeftToolBarArea);
    QVERIFY(restored.first->isHidden());
    QCOMPARE(restored.window.saveState(), saved.window.saveState());
    // The saved size of 500 by 320 comes back only when geometry was stored.
    QCOMPARE(restored.window.size() == QSize(500, 320), withGeometry);
}

void TestBarLayout::nothingStoredKeepsTheFrameAsBuilt_data()
{
    // Reuses the same two rows: with and without geometry.
    savesAndRestores_data();
}

void TestBarLayout::nothingStoredKeepsTheFrameAsBuilt()
{
    QFETCH(bool, withGeometry);
    TestEnvironment env;
    Frame built;
    const QByteArray state = built.window.saveState();
    const QRect geometry = built.window.geometry();
    // With an empty store, restoring leaves state, geometry and bar placement exactly as built.
    RestoreBarLayout(built.window, kPath, withGeometry);
    QCOMPARE(built.window.saveState(), state);
    QCOMPARE(built.window.geometry(), geometry);
    QCOMPARE(built.window.toolBarArea(built.second), Qt::TopToolBarArea);
}

QTEST_MAIN(TestBarLayout)
#include "tst_barlayout.moc"
