#pragma once
// BackupView: "Backup Parameters": asks whether to take a recovery backup of the drive
// before going on.

#include <QDialog>

class BackupQuestionWindow : public QDialog
{
    Q_OBJECT
public:
    explicit BackupQuestionWindow(QWidget *parent = nullptr);

    // Shows the window modally; true when the user chose Yes.
    bool ask();
    bool BackupChosen = false;

public Q_SLOTS:
    void YesClick();
    void NoClick();

protected:
    void showEvent(QShowEvent *event) override;
};
