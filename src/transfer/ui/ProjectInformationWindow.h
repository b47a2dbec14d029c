#pragma once
// UserInformation: "Project Information": project name, user name and the information text
// saved with parameter files. View-only mode offers Close, edit mode Accept
// and Cancel; Close stores like Accept.

#include "transfer/ProjectInfo.h"

#include <QDialog>
#include <QPlainTextEdit>

class QLineEdit;
class QPushButton;

// A memo that holds at most a number of characters; lines are not wrapped,
// so what the user sees as a line is a line of the text.
class LimitedMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit LimitedMemo(int maxLength, QWidget *parent = nullptr);
    QStringList lines() const;
    void setLines(const QStringList &lines); // caret at the start

private:
    void enforceLimit();
    int m_maxLength;
    bool m_cutting = false;
};

inline constexpr int kInformationMemoLimit = 1600;

// The "Information" memo and the Accept, Close and Cancel row that both
// information windows show, added to the window's layout.
struct InformationControls
{
    LimitedMemo *memo;
    QPushButton *accept;
    QPushButton *close;
    QPushButton *cancel;
};
InformationControls addInformationControls(QWidget *window, class QVBoxLayout *layout);

class ProjectInformationWindow : public QDialog, public ProjectInfoWindow
{
    Q_OBJECT
public:
    // Installs itself as the program's project information window.
    explicit ProjectInformationWindow(QWidget *parent = nullptr);
    ~ProjectInformationWindow() override;

    void RefreshProjectInfoControls();
    void StoreProjectInfo();

    // ProjectInfoWindow
    void refreshControls() override { RefreshProjectInfoControls(); }
    void showModal() override { exec(); }
    QStringList informationLines() const override;

public Q_SLOTS:
    void OKBTNClick();
    void CANCELClick();
    void reject() override; // the title bar's close counts as Cancel

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    QLineEdit *m_projectName = nullptr;
    QLineEdit *m_userName = nullptr;
    LimitedMemo *m_memo = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_cancel = nullptr;
};
