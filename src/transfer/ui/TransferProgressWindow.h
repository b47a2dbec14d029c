#pragma once
// StatusWin: "Data Transfer": which parameter moves, its value and the progress; the
// one way for the user to stop a running transfer.

#include "transfer/TransferProgress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

class TransferProgressWindow : public QDialog, public ProgressView
{
    Q_OBJECT
public:
    explicit TransferProgressWindow(QWidget *parent = nullptr);
    ~TransferProgressWindow() override;

    void showBar(int percent, const QString &parameter, const QString &value) override;
    void showInfo(const QString &text) override;
    void showWindow() override;
    void hideWindow() override;

    QProgressBar *bar() const { return m_bar; }

public Q_SLOTS:
    void AbortClick();
    void FormDeactivate();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override;

private:
    QLabel *m_parameter = nullptr;
    QLabel *m_value = nullptr;
    QLabel *m_info = nullptr;
    QProgressBar *m_bar = nullptr;
    bool m_asking = false;
};
