/*
 * Shows the drives marked Found in the network node table as a tree under one root, each drive
 * with one firmware child. In PickNode mode a press on a drive or firmware item records its
 * address, and Select accepts only once an address is recorded. SelectNetworkNode runs the dialog
 * in that mode and stores the result in the application state.
 */
#include "NetworkTreeWindow.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "comm/NetworkScan.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

NetworkTreeWindow::NetworkTreeWindow(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("NWT"));
    setWindowTitle(mode == PickNode ? QStringLiteral("Select Network Node") : QStringLiteral("Network Tree"));
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("NetworkTree"));
    m_view->header()->hide();
    m_model = new QStandardItemModel(this);
    m_view->setModel(m_model);
    outer->addWidget(m_view, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    if (mode == PickNode) {
        auto *select = new QPushButton(QStringLiteral("&Select node"), this);
        select->setObjectName(QStringLiteral("SelectNode"));
        select->setDefault(true);
        connect(select, &QPushButton::clicked, this, &NetworkTreeWindow::SelectClick);
        buttons->addWidget(select);
    }
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseB"));
    // Close rejects without touching m_chosen, so an address pressed before Close is still
    // returned by chosen().
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    // The item's display text is passed on, so the address is recovered from the label text.
    connect(m_view, &QTreeView::pressed, this,
            [this](const QModelIndex &index) { pressItem(index.data().toString()); });
    build();
    resize(380, 420);
}

void NetworkTreeWindow::build()
{
    m_model->clear();
    auto *root =
        new QStandardItem(QIcon(QStringLiteral(":/icons/network.svg")), QString::fromLatin1(kNetworkRootLabel));
    root->setEditable(false);
    m_model->appendRow(root);
    // Only nodes marked Found are listed, in ascending address order from 1 to kMaxNetworkNodes.
    for (int a = 1; a <= kMaxNetworkNodes; ++a) {
        const NetworkNode *n = networkNode(a);
        if (!n->Found)
            continue;
        auto *drive = new QStandardItem(QIcon(QStringLiteral(":/icons/drive.svg")), DriveNodeLabel(a, n->ModelName));
        drive->setEditable(false);
        auto *firmware = new QStandardItem(FirmwareNodeLabel(a, n->FirmwareNumber));
        firmware->setEditable(false);
        drive->appendRow(firmware);
        root->appendRow(drive);
    }
    // Expanded so the firmware rows can be pressed without opening each drive.
    m_view->expandAll();
}

void NetworkTreeWindow::pressItem(const QString &text)
{
    // In view-only mode presses never change the choice.
    if (m_mode != PickNode)
        return;
    // Only drive and firmware labels count, matched without regard to case; pressing the root
    // leaves the previous choice in place.
    if (text.contains(QStringLiteral(" QZ"), Qt::CaseInsensitive)
        || text.contains(QStringLiteral(": Firmware Rev.#"), Qt::CaseInsensitive))
        m_chosen = NodeAddressFromItem(text);
}

void NetworkTreeWindow::SelectClick()
{
    // -1 means nothing has been pressed yet.
    if (m_chosen < 0) {
        ShowMessage(PromptKind::Information, QStringLiteral("Please select Network node first!"));
        return;
    }
    accept();
}

int SelectNetworkNode(QWidget *parent)
{
    NetworkTreeWindow window(NetworkTreeWindow::PickNode, parent);
    window.exec();
    // Stored whatever the way the dialog closed, including -1 when no node was pressed.
    appState().SelectedNetworkNode = window.chosen();
    return window.chosen();
}
