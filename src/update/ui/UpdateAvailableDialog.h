#pragma once
// "Automatic Update": the pages that lead the user through a check and an
// update. UpdateCheck decides and keeps the settings; this window shows the
// pages and, inside the component's events, waits for the user's answer.

#include <QDialog>

#include <functional>

class UpdateCheck;
class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class UpdateAvailableDialog : public QDialog
{
    Q_OBJECT
public:
    enum Page {
        FirstStartPage,
        CheckPage,
        AvailablePage,
        WhatsNewPage,
        LicensePage,
        FilesPage,
        DownloadPage,
        RestartPage,
        ProxyPage,
    };
    // What the user did on a page that waits: nothing yet, Next, or Cancel
    // (a Cancel button, Esc, the title bar or the window closing).
    enum class PageAnswer { Waiting, Next, Cancel };

    explicit UpdateAvailableDialog(UpdateCheck &check, QWidget *parent = nullptr);
    ~UpdateAvailableDialog() override;

    // Modal: the first-start page, the available page or the check page.
    void ShowUpdateDialog(const QString &title);
    // Modal: the proxy page alone.
    void ShowProxySettingDialog();

    // Run after the window closed on a finished install: end this program
    // and start the installed one.
    std::function<void()> restartProgram;

    int currentPage() const;
    UpdateCheck &check() { return m_check; }

    int ProxyReturnPage = 0;
    PageAnswer StepAnswer = PageAnswer::Waiting;

public Q_SLOTS:
    void CloseButtonClick(); // "&Close" of the first-start page
    void ProxySettingsClick();
    void CheckNowClick();
    void UpdateNowClick();
    void AbortUpdateClick();
    void ProxyAcceptClick();
    void ProxyCancelClick();
    void R1Click();
    void R2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc and the Cancel buttons of the waiting pages

private:
    QWidget *buildFirstStartPage();
    QWidget *buildCheckPage();
    QWidget *buildAvailablePage();
    QWidget *buildTextPage(Page page);
    QWidget *buildFilesPage();
    QWidget *buildDownloadPage();
    QWidget *buildRestartPage();
    QWidget *buildProxyPage();

    void showPage(int page);
    void setNotificationBoxes(bool on);
    void loadProxyControls();
    PageAnswer waitForAnswer(int page);
    void answer(PageAnswer value);
    void closeWindow();
    void updateFileCount();

    UpdateCheck &m_check;
    QStackedWidget *m_pages = nullptr;
    QRadioButton *m_r1 = nullptr;
    QRadioButton *m_r2 = nullptr;
    QLabel *m_status = nullptr;
    QCheckBox *m_notify = nullptr;
    QCheckBox *m_notify2 = nullptr;
    QPushButton *m_availableCancel = nullptr;
    QPlainTextEdit *m_whatsNew = nullptr;
    QPlainTextEdit *m_license = nullptr;
    QCheckBox *m_accept = nullptr;
    QPushButton *m_licenseNext = nullptr;
    QListWidget *m_files = nullptr;
    QPushButton *m_filesNext = nullptr;
    QLabel *m_activeFile = nullptr;
    QLabel *m_fileCount = nullptr;
    QProgressBar *m_progress = nullptr;
    QCheckBox *m_useProxy = nullptr;
    QLineEdit *m_proxyAddress = nullptr;
    QLineEdit *m_proxyPort = nullptr;
    QLineEdit *m_proxyUser = nullptr;
    QLineEdit *m_proxyPassword = nullptr;
    QEventLoop *m_wait = nullptr; // set while a page waits for the user
    bool m_running = false;       // the component's check or update runs
    bool m_restart = false;
    bool m_closing = false; // the title bar closes even the proxy page
};
