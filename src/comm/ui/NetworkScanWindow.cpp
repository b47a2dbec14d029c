/*
 * Runs a blocking scan of drive addresses while showing progress, and rebuilds the caller's tree
 * model from what it finds. The scan starts from a zero-delay timer after the first show.
 * ScanNetwork reports back through ScanObserver callbacks that update the bar, the seven-segment
 * address display and the tree. The Cancel button and Escape both set the shared
 * networkState().ScanCancel flag.
 */
#include "NetworkScanWindow.h"

#include "base/ProgramOptions.h"
#include "comm/NetworkScan.h"
#include "widgets/SevenSegment.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

// A null model is ignored; otherwise the model is left with one non-editable root at row 0, which
// the scan's started callback takes as item(0).
void ResetNetworkTree(QStandardItemModel *tree)
{
    if (!tree)
        return;
    tree->clear();
    auto *root =
        new QStandardItem(QIcon(QStringLiteral(":/icons/network.svg")), QString::fromLatin1(kNetworkRootLabel));
    root->setEditable(false);
    tree->appendRow(root);
}

NetworkScanWindow::NetworkScanWindow(QStandardItemModel *tree, QWidget *parent) : QDialog(parent), m_tree(tree)
{
    setObjectName(QStringLiteral("NETWSCAN"));
    setWindowTitle(QStringLiteral("Drive Network"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout();
    auto *left = new QVBoxLayout();
    m_maximum = new QLabel(this);
    m_maximum->setObjectName(QStringLiteral("MaxNodes"));
    left->addWidget(m_maximum);
    left->addWidget(new QLabel(QStringLiteral("Scanning the drive network..."), this));
    left->addStretch(1);
    row->addLayout(left, 1);
    auto *right = new QVBoxLayout();
    right->addWidget(new QLabel(QStringLiteral("Node Address:"), this));
    m_display = new SevenSegment(3, this);
    m_display->setObjectName(QStringLiteral("NodeDisplay"));
    m_display->setMinimumSize(120, 60);
    right->addWidget(m_display);
    row->addLayout(right);
    outer->addLayout(row);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ScanBar"));
    outer->addWidget(m_bar);
    auto *buttons = new QHBoxLayout();
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &NetworkScanWindow::CancelClick);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    setMinimumWidth(420);
}

void NetworkScanWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_started limits the scan to the first show; showing the dialog again does not start a
    // second scan.
    if (!m_started) {
        m_started = true;
        // Clearing the flag first keeps a cancel left over from an earlier scan from stopping this
        // one at once.
        networkState().ScanCancel = false;
        // Start once the window is on screen.
        QTimer::singleShot(0, this, &NetworkScanWindow::runScan);
    }
}

void NetworkScanWindow::runScan()
{
    const int maximum = programOptions().ScanNodeCount;
    ScanObserver o;
    QStandardItem *root = nullptr;
    // The lambdas capture locals and this by reference; that holds only because ScanNetwork calls
    // them before it returns.
    o.started = [&](int max) {
        m_bar->setRange(0, max);
        m_bar->setValue(0);
        m_maximum->setText(QStringLiteral("Maximum Node to Scan: %1").arg(max));
        m_display->setValue(0);
        ResetNetworkTree(m_tree);
        // Without a model root stays null, and the found callback then drops every node.
        root = m_tree ? m_tree->item(0) : nullptr;
    };
    o.probing = [&](int address) {
        m_display->setValue(address);
        m_bar->setValue(address);
    };
    o.found = [&](int address, const NetworkNode &node) {
        if (!root)
            return;
        auto *drive =
            new QStandardItem(QIcon(QStringLiteral(":/icons/drive.svg")), DriveNodeLabel(address, node.ModelName));
        drive->setEditable(false);
        // Each child text becomes a non-editable leaf under the drive item.
        for (const QString &child : DriveNodeChildren(address, node.FirmwareNumber)) {
            auto *item = new QStandardItem(child);
            item->setEditable(false);
            drive->appendRow(item);
        }
        root->appendRow(drive);
    };
    o.finished = [&] { m_bar->setValue(0); };
    // Each empty address costs the master's whole retry cycle.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    ScanNetwork(maximum, o);
    QApplication::restoreOverrideCursor();
    // After a cancel the bar goes back to zero, as it does at the finished callback.
    if (networkState().ScanCancel)
        m_bar->setValue(0);
    accept();
}

void NetworkScanWindow::CancelClick()
{
    // Uses QDialog::reject directly, because the overridden reject calls this slot and would
    // otherwise recurse.
    networkState().ScanCancel = true;
    QDialog::reject();
}

// Escape and the window's close button take the same path as the Cancel button.
void NetworkScanWindow::reject()
{
    CancelClick();
}
