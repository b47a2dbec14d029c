#pragma once
// NETWSCAN: "Drive Network": scans addresses 1..NSC, shows progress and builds the
// main window's network tree.

#include <QDialog>

class QLabel;
class QProgressBar;
class QStandardItemModel;
class SevenSegment;

class NetworkScanWindow : public QDialog
{
    Q_OBJECT
public:
    // tree: the main window's network tree, rebuilt by the scan.
    explicit NetworkScanWindow(QStandardItemModel *tree, QWidget *parent = nullptr);

public Q_SLOTS:
    void CancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void runScan();

    QStandardItemModel *m_tree;
    QLabel *m_maximum = nullptr;
    SevenSegment *m_display = nullptr;
    QProgressBar *m_bar = nullptr;
    bool m_started = false;
};

// The tree's root with its network picture.
void ResetNetworkTree(QStandardItemModel *tree);
