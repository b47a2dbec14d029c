/*
 * A modal wizard window driven by an UpdateCheck. One QStackedWidget holds every page: the
 * first-start choice, the check prompt, what's new, licence, file choice, download and restart,
 * plus the proxy form. The constructor hooks the check's status, close and show callbacks to this
 * window. UpdateNowClick hands RunUpdate callbacks that show a page and block in a nested event
 * loop until a button answers. closeWindow, reject and closeEvent each end a pending wait with
 * Cancel, and reject and closeEvent also stop a running check while m_running is set. The
 * notification setting is mirrored across both check boxes and the first-start radio buttons.
 */
#include "UpdateAvailableDialog.h"

#include "base/Prompter.h"
#include "base/SettingsStore.h"
#include "base/ui/DialogButton.h"
#include "update/UpdateCheck.h"
#include "update/UpdateSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <climits>

namespace {

const QString kNotifyText = QStringLiteral("Check for updates on startup of this program (recommended).");

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("PageTitle"));
    QFont f = label->font();
    f.setBold(true);
    // Scaled from the inherited size rather than set outright, so the title follows the desktop
    // font.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    label->setFont(f);
    label->setWordWrap(true);
    return label;
}

QLabel *textLabel(const QString &text, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Our own texts only; server texts go to plain-text views.
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// The leading stretch pushes the buttons to the right edge, in the order given.
QHBoxLayout *buttonRow(QVBoxLayout *page, std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout();
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    page->addLayout(row);
    return row;
}

// Read-only plain-text views, so what's new and licence texts from the server are never read as
// markup.
QPlainTextEdit *serverTextView(const char *name, QWidget *parent)
{
    auto *view = new QPlainTextEdit(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setReadOnly(true);
    return view;
}

} // namespace

UpdateAvailableDialog::UpdateAvailableDialog(UpdateCheck &check, QWidget *parent) : QDialog(parent), m_check(check)
{
    setObjectName(QStringLiteral("UpdateAvailableDialog"));
    setWindowTitle(QStringLiteral("Automatic Update"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("cxUpdatePageControl"));
    // The order of these calls sets each page's index, which showPage and currentPage compare with
    // the Page values, so it has to match them.
    m_pages->addWidget(buildFirstStartPage());
    m_pages->addWidget(buildCheckPage());
    m_pages->addWidget(buildAvailablePage());
    m_pages->addWidget(buildTextPage(WhatsNewPage));
    m_pages->addWidget(buildTextPage(LicensePage));
    m_pages->addWidget(buildFilesPage());
    m_pages->addWidget(buildDownloadPage());
    m_pages->addWidget(buildRestartPage());
    m_pages->addWidget(buildProxyPage());
    outer->addWidget(m_pages);
    resize(620, 460);

    // These hooks let the check drive this window. They capture this, which is why the destructor
    // clears them.
    m_check.setStatusLabel = [this](const QString &text) { m_status->setText(text); };
    m_check.closeWindow = [this] { closeWindow(); };
    m_check.showDialog = [this](const QString &title) { ShowUpdateDialog(title); };
}

UpdateAvailableDialog::~UpdateAvailableDialog()
{
    // The check outlives this window.
    m_check.setStatusLabel = nullptr;
    m_check.closeWindow = nullptr;
    m_check.showDialog = nullptr;
}

QWidget *UpdateAvailableDialog::buildFirstStartPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("FirstStartPage"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(titleLabel(QStringLiteral("Automatic Update Notification"), page));
    v->addWidget(textLabel(QStringLiteral("This software has a built-in automatic update function that can "
                                          "automatically notify you when a new update becomes available for "
                                          "download."),
                           page));
    m_r1 = new QRadioButton(
        QStringLiteral("Yes, I would like to enable the automatic update notification (recommended)."), page);
    m_r1->setObjectName(QStringLiteral("R1"));
    m_r2 = new QRadioButton(QStringLiteral("No, I would like to check for updates manually. (See info below)"), page);
    m_r2->setObjectName(QStringLiteral("R2"));
    // The radio choice is only mirrored into the check boxes here; it reaches the check when Close
    // calls closeFirstStart.
    connect(m_r1, &QRadioButton::clicked, this, &UpdateAvailableDialog::R1Click);
    connect(m_r2, &QRadioButton::clicked, this, &UpdateAvailableDialog::R2Click);
    v->addWidget(m_r1);
    v->addWidget(m_r2);
    v->addSpacing(8);
    v->addWidget(textLabel(QStringLiteral("How to check for automatic updates manually:"), page, true));
    v->addWidget(textLabel(
        QStringLiteral("Select \"Check for updates\" under the Help menu of the main window at any time."), page));
    v->addWidget(textLabel(QStringLiteral("Important Note:"), page, true));
    v->addWidget(textLabel(QStringLiteral("The update check needs access to the internet. If a firewall protects "
                                          "this computer, allow this program to connect to the update server."),
                           page));
    v->addStretch(1);
    auto *close = MakeDialogButton(page, "FirstStartClose", QStringLiteral("&Close"), QString(),
                                   QStringLiteral("Keep the choice and close"));
    auto *proxy = MakeDialogButton(page, "FirstStartProxy", QStringLiteral("&Proxy Settings"),
                                   QStringLiteral("network"), QStringLiteral("Proxy server for the update check"));
    connect(close, &QPushButton::clicked, this, &UpdateAvailableDialog::CloseButtonClick);
    connect(proxy, &QPushButton::clicked, this, &UpdateAvailableDialog::ProxySettingsClick);
    buttonRow(v, {proxy, close});
    return page;
}

QWidget *UpdateAvailableDialog::buildCheckPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("CheckPage"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(titleLabel(QStringLiteral("Would you like to check for updates now?"), page));
    // m_status is also the label the check's setStatusLabel hook writes to.
    m_status = textLabel(kUpdatesMightBeText, page);
    m_status->setObjectName(QStringLiteral("lblUpdateLabelStatus"));
    v->addWidget(m_status);
    v->addStretch(1);
    m_notify = new QCheckBox(kNotifyText, page);
    m_notify->setObjectName(QStringLiteral("AutoUpdateNoteCheckBox"));
    // Clicking either box changes the stored setting at once, and all the other notification
    // controls follow it.
    connect(m_notify, &QCheckBox::clicked, this, [this](bool on) { setNotificationBoxes(on); });
    v->addWidget(m_notify);
    auto *checkNow = MakeDialogButton(page, "CheckNow", QStringLiteral("&Check Now"), QStringLiteral("update"),
                                      QStringLiteral("Ask the update server for a newer release"));
    // Alt+C belongs to Check Now; the caption reads the same.
    auto *cancel = MakeDialogButton(page, "CheckCancel", QStringLiteral("Ca&ncel"), QString(), QString());
    auto *proxy = MakeDialogButton(page, "CheckProxy", QStringLiteral("&Proxy Settings"), QStringLiteral("network"),
                                   QStringLiteral("Proxy server for the update check"));
    connect(checkNow, &QPushButton::clicked, this, &UpdateAvailableDialog::CheckNowClick);
    connect(cancel, &QPushButton::clicked, this, &UpdateAvailableDialog::reject);
    connect(proxy, &QPushButton::clicked, this, &UpdateAvailableDialog::ProxySettingsClick);
    buttonRow(v, {proxy, checkNow, cancel});
    return page;
}

QWidget *UpdateAvailableDialog::buildAvailablePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("AvailablePage"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(titleLabel(QStringLiteral("Updates are available!"), page));
    v->addWidget(textLabel(QStringLiteral("Click 'Update Now' button to start the update process"), page));
    v->addSpacing(8);
    v->addWidget(textLabel(QStringLiteral("The update process will display the following steps:"), page));
    const QStringList steps = {QStringLiteral("What's new in this update"), QStringLiteral("License Agreement"),
                               QStringLiteral("Files available for update"), QStringLiteral("Download files"),
                               QStringLiteral("Finalize Update")};
    for (int i = 0; i < steps.size(); ++i)
        v->addWidget(textLabel(QStringLiteral("%1   %2").arg(i + 1).arg(steps[i]), page));
    v->addStretch(1);
    auto *updateNow = MakeDialogButton(page, "UpdateNow", QStringLiteral("&Update Now"), QStringLiteral("update"),
                                       QStringLiteral("Download and install the update"));
    // Kept as a member so UpdateNowClick can disable it while the update runs.
    m_availableCancel = MakeDialogButton(page, "AvailableCancel", QStringLiteral("&Cancel"), QString(), QString());
    connect(updateNow, &QPushButton::clicked, this, &UpdateAvailableDialog::UpdateNowClick);
    connect(m_availableCancel, &QPushButton::clicked, this, &UpdateAvailableDialog::reject);
    buttonRow(v, {updateNow, m_availableCancel});
    return page;
}

QWidget *UpdateAvailableDialog::buildTextPage(Page which)
{
    const bool license = which == LicensePage;
    auto *page = new QWidget(this);
    page->setObjectName(license ? QStringLiteral("LicensePage") : QStringLiteral("WhatsNewPage"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(
        titleLabel(license ? QStringLiteral("License Agreement") : QStringLiteral("What's new in this update"), page));
    QPlainTextEdit *view = serverTextView(license ? "LicenseText" : "WhatsNewText", page);
    v->addWidget(view, 1);
    auto *next = MakeDialogButton(page, license ? "LicenseNext" : "WhatsNewNext", QStringLiteral("&Next"),
                                  QStringLiteral("go"), QString());
    auto *cancel = MakeDialogButton(page, license ? "LicenseCancel" : "WhatsNewCancel", QStringLiteral("&Cancel"),
                                    QString(), QString());
    // Next only wakes the waitForAnswer loop of this page; it does not switch pages by itself.
    connect(next, &QPushButton::clicked, this, [this] { answer(PageAnswer::Next); });
    connect(cancel, &QPushButton::clicked, this, &UpdateAvailableDialog::reject);
    if (license) {
        m_license = view;
        m_licenseNext = next;
        m_accept = new QCheckBox(QStringLiteral("I accept the terms of the license agreement"), page);
        m_accept->setObjectName(QStringLiteral("LicenseAccept"));
        // Next follows the accept box. UpdateNowClick clears the box before each licence page, so
        // Next starts disabled.
        connect(m_accept, &QCheckBox::toggled, next, &QPushButton::setEnabled);
        v->addWidget(m_accept);
    } else {
        m_whatsNew = view;
    }
    buttonRow(v, {next, cancel});
    return page;
}

QWidget *UpdateAvailableDialog::buildFilesPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("FilesPage"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(titleLabel(QStringLiteral("Files available for update"), page));
    v->addWidget(textLabel(QStringLiteral("Select files to update then press Next to start update process"), page));
    m_files = new QListWidget(page);
    m_files->setObjectName(QStringLiteral("FileList"));
    // Ticking or unticking a file recounts the files and keeps Next disabled while none is chosen.
    connect(m_files, &QListWidget::itemChanged, this, &UpdateAvailableDialog::updateFileCount);
    v->addWidget(m_files, 1);
    m_filesNext = MakeDialogButton(page, "FilesNext", QStringLiteral("&Next"), QStringLiteral("go"), QString());
    auto *cancel = MakeDialogButton(page, "FilesCancel", QStringLiteral("&Cancel"), QString(), QString());
    connect(m_filesNext, &QPushButton::clicked, this, [this] { answer(PageAnswer::Next); });
    connect(cancel, &QPushButton::clicked, this, &UpdateAvailableDialog::reject);
    buttonRow(v, {m_filesNext, cancel});
    return page;
}

QWidget *UpdateAvailableDialog::buildDownloadPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("DownloadPage"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(titleLabel(QStringLiteral("Downloading files from update server..."), page));
    auto *form = new QFormLayout();
    m_activeFile = textLabel(QString(), page);
    m_activeFile->setObjectName(QStringLiteral("ActiveFile"));
    m_fileCount = textLabel(QStringLiteral("0"), page);
    m_fileCount->setObjectName(QStringLiteral("FileCount"));
    form->addRow(QStringLiteral("Active file: "), m_activeFile);
    form->addRow(QStringLiteral("Number of files: "), m_fileCount);
    v->addLayout(form);
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("FileProgress"));
    m_progress->setTextVisible(true);
    v->addWidget(m_progress);
    v->addWidget(textLabel(
        QStringLiteral("The automatic update will abort if the connection is lost for more than 20 sec."), page));
    v->addStretch(1);
    auto *abort = MakeDialogButton(page, "AbortUpdate", QStringLiteral("&Abort Update"), QString(),
                                   QStringLiteral("Stop the download; nothing is changed"));
    connect(abort, &QPushButton::clicked, this, &UpdateAvailableDialog::AbortUpdateClick);
    buttonRow(v, {abort});
    return page;
}

QWidget *UpdateAvailableDialog::buildRestartPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("RestartPage"));
    auto *v = new QVBoxLayout(page);
    v->addWidget(titleLabel(QStringLiteral("Download completed."), page));
    v->addWidget(textLabel(
        QStringLiteral("Click the 'Restart Now' button to install the update and restart your program."), page));
    v->addStretch(1);
    auto *restart = MakeDialogButton(page, "RestartNow", QStringLiteral("&Restart Now"), QStringLiteral("update"),
                                     QStringLiteral("Install the verified files and restart"));
    auto *cancel = MakeDialogButton(page, "RestartCancel", QStringLiteral("&Cancel"), QString(), QString());
    connect(restart, &QPushButton::clicked, this, [this] { answer(PageAnswer::Next); });
    connect(cancel, &QPushButton::clicked, this, &UpdateAvailableDialog::reject);
    buttonRow(v, {restart, cancel});
    return page;
}

QWidget *UpdateAvailableDialog::buildProxyPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("ProxyPage"));
    auto *v = new QVBoxLayout(page);
    m_useProxy = new QCheckBox(QStringLiteral("Use Proxy Server"), page);
    m_useProxy->setObjectName(QStringLiteral("UseProxy"));
    v->addWidget(m_useProxy);
    auto *form = new QFormLayout();
    m_proxyAddress = new QLineEdit(page);
    m_proxyAddress->setObjectName(QStringLiteral("ProxyAddress"));
    m_proxyPort = new QLineEdit(page);
    m_proxyPort->setObjectName(QStringLiteral("ProxyPort"));
    // The validator allows partial input such as an empty field, so ProxyAcceptClick checks the
    // port text again.
    m_proxyPort->setValidator(new QIntValidator(1, 65535, m_proxyPort));
    m_proxyPort->setMaxLength(5);
    m_proxyPort->setMaximumWidth(90);
    m_proxyUser = new QLineEdit(page);
    m_proxyUser->setObjectName(QStringLiteral("ProxyUser"));
    m_proxyPassword = new QLineEdit(page);
    m_proxyPassword->setObjectName(QStringLiteral("ProxyPassword"));
    m_proxyPassword->setEchoMode(QLineEdit::Password);
    m_proxyPassword->setToolTip(QStringLiteral("Kept in the desktop's keychain, never in the settings file"));
    form->addRow(QStringLiteral("Address:"), m_proxyAddress);
    form->addRow(QStringLiteral("Port:"), m_proxyPort);
    form->addRow(QStringLiteral("User name:"), m_proxyUser);
    form->addRow(QStringLiteral("Password:"), m_proxyPassword);
    v->addLayout(form);
    v->addStretch(1);
    m_notify2 = new QCheckBox(kNotifyText, page);
    m_notify2->setObjectName(QStringLiteral("AutoUpdateNoteCheckBox2"));
    connect(m_notify2, &QCheckBox::clicked, this, [this](bool on) { setNotificationBoxes(on); });
    v->addWidget(m_notify2);
    auto *accept = MakeDialogButton(page, "ProxyAccept", QStringLiteral("&Accept"), QString(),
                                    QStringLiteral("Store the proxy settings"));
    auto *cancel =
        MakeDialogButton(page, "ProxyCancel", QStringLiteral("&Cancel"), QString(), QStringLiteral("Discard changes"));
    connect(accept, &QPushButton::clicked, this, &UpdateAvailableDialog::ProxyAcceptClick);
    connect(cancel, &QPushButton::clicked, this, &UpdateAvailableDialog::ProxyCancelClick);
    buttonRow(v, {accept, cancel});
    return page;
}

int UpdateAvailableDialog::currentPage() const
{
    return m_pages->currentIndex();
}

void UpdateAvailableDialog::showPage(int page)
{
    m_pages->setCurrentIndex(page);
}

void UpdateAvailableDialog::showEvent(QShowEvent *event)
{
    // The boxes show the setting whoever changed it last.
    m_notify->setChecked(m_check.UpdateNotification);
    m_notify2->setChecked(m_check.UpdateNotification);
    QDialog::showEvent(event);
}

void UpdateAvailableDialog::setNotificationBoxes(bool on)
{
    // Stores the choice through the check at once, unlike the radio buttons, which wait for Close.
    m_check.setNotification(on);
    m_r1->setChecked(on);
    m_r2->setChecked(!on);
    m_notify->setChecked(on);
    m_notify2->setChecked(on);
}

void UpdateAvailableDialog::ShowUpdateDialog(const QString &title)
{
    // Cleared so that a restart from an earlier showing is not repeated.
    m_restart = false;
    // A first start shows the notification choice preset from the current setting. Otherwise, an
    // update already found opens straight on the Available page.
    if (m_check.FirstStart) {
        m_r1->setChecked(m_check.UpdateNotification);
        m_r2->setChecked(!m_check.UpdateNotification);
        showPage(FirstStartPage);
    } else {
        showPage(m_check.UpdateAvailable ? AvailablePage : CheckPage);
    }
    m_status->setText(kUpdatesMightBeText);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Check for Update")
                                   : QString(title + QStringLiteral(" - Check for Update")));
    // exec blocks until closeWindow or accept ends the dialog. An Installed result sets m_restart
    // before closing, and the restart hook then runs after the window is gone.
    exec();
    if (m_restart && restartProgram)
        restartProgram();
    m_restart = false;
}

void UpdateAvailableDialog::ShowProxySettingDialog()
{
    // -1 marks the proxy form as opened on its own, so ProxyCancelClick closes the window instead
    // of going back to a page.
    ProxyReturnPage = -1;
    loadProxyControls();
    showPage(ProxyPage);
    exec();
}

void UpdateAvailableDialog::R1Click()
{
    m_notify->setChecked(m_r1->isChecked());
    m_notify2->setChecked(m_r1->isChecked());
}

void UpdateAvailableDialog::R2Click()
{
    m_notify->setChecked(false);
    m_notify2->setChecked(false);
}

void UpdateAvailableDialog::CloseButtonClick()
{
    // Hands the radio choice to the check; R1 unchecked means notifications off.
    m_check.closeFirstStart(m_r1->isChecked());
    accept();
}

void UpdateAvailableDialog::loadProxyControls()
{
    // A fresh SettingsStore is read each time, so the form shows what is stored now, not text that
    // was typed and then cancelled.
    const ProxySettings p = LoadProxySettings(SettingsStore(kUpdateSettingsPath), updateSecretStore());
    m_useProxy->setChecked(p.use);
    m_proxyAddress->setText(p.address);
    m_proxyPort->setText(p.port);
    m_proxyUser->setText(p.user);
    m_proxyPassword->setText(p.password);
}

void UpdateAvailableDialog::ProxySettingsClick()
{
    // Remembers the page to return to after Accept or Cancel on the proxy form.
    ProxyReturnPage = currentPage();
    loadProxyControls();
    showPage(ProxyPage);
}

void UpdateAvailableDialog::ProxyAcceptClick()
{
    ProxySettings p;
    p.use = m_useProxy->isChecked();
    // Address and port are trimmed; the user name and password are kept exactly as typed.
    p.address = m_proxyAddress->text().trimmed();
    p.port = m_proxyPort->text().trimmed();
    p.user = m_proxyUser->text();
    p.password = m_proxyPassword->text();
    // The port is checked even when the proxy is off, so a bad port is never stored.
    if (!IsProxyPortText(p.port)) {
        ShowMessage(PromptKind::Warning, QStringLiteral("The proxy port must be a number from 1 to 65535."));
        m_proxyPort->setFocus();
        return;
    }
    SettingsStore reg(kUpdateSettingsPath);
    SaveProxySettings(reg, updateSecretStore(), p);
    // Makes the check reread the stored proxy settings, so its next request uses them.
    m_check.loadProxySettings();
    // Leaving through the cancel path returns to the page the form came from, or closes the window
    // when the form was opened on its own.
    ProxyCancelClick();
}

void UpdateAvailableDialog::ProxyCancelClick()
{
    if (ProxyReturnPage < 0) {
        ProxyReturnPage = 0;
        accept();
        return;
    }
    showPage(ProxyReturnPage);
}

void UpdateAvailableDialog::CheckNowClick()
{
    // While this is set, reject and closeEvent stop the check as well as closing.
    m_running = true;
    const bool found = m_check.CheckNow();
    m_running = false;
    // The window can be closed while the check runs, and then no page is changed.
    if (found && isVisible())
        showPage(AvailablePage);
}

UpdateAvailableDialog::PageAnswer UpdateAvailableDialog::waitForAnswer(int page)
{
    // The page is shown before the visibility test. A hidden window returns Cancel at once rather
    // than blocking in a loop that no button could end.
    showPage(page);
    StepAnswer = PageAnswer::Waiting;
    if (!isVisible())
        return PageAnswer::Cancel;
    // This is a nested loop: RunUpdate stays on the call stack while the page waits. answer,
    // closeWindow or closeEvent quits it through m_wait.
    QEventLoop loop;
    m_wait = &loop;
    loop.exec();
    m_wait = nullptr;
    // The answer is Next from a button, or Cancel when a close ended the wait.
    return StepAnswer;
}

void UpdateAvailableDialog::answer(PageAnswer value)
{
    StepAnswer = value;
    // Outside a wait, the answer is only recorded, and the next waitForAnswer overwrites it with
    // Waiting.
    if (m_wait)
        m_wait->quit();
}

void UpdateAvailableDialog::updateFileCount()
{
    int checked = 0;
    for (int i = 0; i < m_files->count(); ++i)
        if (m_files->item(i)->checkState() == Qt::Checked)
            ++checked;
    m_fileCount->setText(QString::number(checked));
    m_filesNext->setEnabled(checked > 0);
}

void UpdateAvailableDialog::UpdateNowClick()
{
    UpdateCallbacks events;
    // In checking-only mode each text page answers Next at once and shows nothing.
    events.whatsNew = [this](const QString &text) {
        if (m_check.CheckingOnly)
            return UpdateAnswer::Next;
        m_whatsNew->setPlainText(text);
        if (waitForAnswer(WhatsNewPage) == PageAnswer::Next)
            return UpdateAnswer::Next;
        // Any answer other than Next closes the window. If reject has already closed it, this call
        // finds it hidden with no wait and does nothing.
        closeWindow();
        return UpdateAnswer::Cancel;
    };
    events.license = [this](const QString &text) {
        if (m_check.CheckingOnly)
            return UpdateAnswer::Next;
        // The licence must be accepted again every time it is shown.
        m_accept->setChecked(false);
        m_licenseNext->setEnabled(false);
        m_license->setPlainText(text);
        if (waitForAnswer(LicensePage) == PageAnswer::Next)
            return UpdateAnswer::Next;
        closeWindow();
        return UpdateAnswer::Cancel;
    };
    events.fileList = [this](const QList<UpdateFileEntry> &files, QList<int> *chosen) {
        m_files->clear();
        for (const UpdateFileEntry &f : files) {
            // Every file starts ticked. chosen receives the row numbers of ticked items, and these
            // match positions in files.
            auto *item = new QListWidgetItem(QStringLiteral("%1  (%2 bytes)").arg(f.path).arg(f.size), m_files);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        updateFileCount();
        PageAnswer reply = PageAnswer::Next;
        // In checking-only mode every listed file is chosen without asking.
        if (!m_check.CheckingOnly)
            reply = waitForAnswer(FilesPage);
        chosen->clear();
        if (reply == PageAnswer::Next)
            for (int i = 0; i < m_files->count(); ++i)
                if (m_files->item(i)->checkState() == Qt::Checked)
                    chosen->append(i);
        // The progress display is reset before any download, whatever the answer.
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
        m_activeFile->clear();
        if (reply != PageAnswer::Next) {
            // Nothing left to download: the window has nothing more to show.
            closeWindow();
            return UpdateAnswer::Cancel;
        }
        if (!m_check.CheckingOnly)
            showPage(DownloadPage);
        return UpdateAnswer::Next;
    };
    events.fileProgress = [this](const QString &file, qint64 size, qint64 position) {
        if (m_check.CheckingOnly)
            return;
        // Only the file name is shown, not its manifest path.
        m_activeFile->setText(QStringLiteral("Downloading ") + QFileInfo(file).fileName());
        // Files are capped well below the progress bar's range.
        m_progress->setRange(0, int(qMin<qint64>(size, INT_MAX)));
        m_progress->setValue(int(qMin<qint64>(position, INT_MAX)));
    };
    events.restartPermission = [this] {
        // Restart Now answers true. Any other answer closes the window and refuses the restart.
        if (waitForAnswer(RestartPage) == PageAnswer::Next)
            return true;
        closeWindow();
        return false;
    };

    // Disabled while RunUpdate runs. Cancelling still works through Esc, the title bar and the
    // Cancel buttons on the other pages, all of which reach reject.
    m_availableCancel->setEnabled(false);
    m_running = true;
    const UpdateResult result = m_check.RunUpdate(events);
    m_running = false;
    m_availableCancel->setEnabled(true);

    switch (result) {
    case UpdateResult::Installed:
        // m_restart is set before closeWindow, so done() returns Accepted and ShowUpdateDialog
        // runs the restart hook.
        m_check.UpdateAvailable = false;
        m_restart = true;
        closeWindow();
        break;
    case UpdateResult::Saved:
        m_check.UpdateAvailable = false;
        closeWindow();
        // Lines in the message text are separated by \r. savedFolder is the place where the
        // verified files were left.
        ShowMessage(PromptKind::Information,
                    QStringLiteral("The update was downloaded and verified, but this program's folder cannot be "
                                   "changed by you, so no file was replaced. The verified files were saved in:\r")
                        + m_check.client().savedFolder()
                        + QStringLiteral("\rInstall them with the system's software tools or ask your "
                                         "administrator."));
        break;
    case UpdateResult::NoUpdate:
        // The window stays open on the Check page, so the user can check again.
        m_check.UpdateAvailable = false;
        m_status->setText(kUpdatesMightBeText);
        showPage(CheckPage);
        ShowMessage(PromptKind::Information, kNoUpdateText);
        break;
    default:
        closeWindow();
        break;
    }
}

void UpdateAvailableDialog::AbortUpdateClick()
{
    // Only Yes stops the check; Cancel leaves the download running on its page.
    if (ShowMessage(PromptKind::Confirmation, QStringLiteral("Abort update process?"), Yes | Cancel) != Yes)
        return;
    m_check.Stop();
    m_check.StatusQuiet = true;
    closeWindow();
}

void UpdateAvailableDialog::closeWindow()
{
    // Ends a pending wait with Cancel, so the callback waiting on a page returns and RunUpdate can
    // finish.
    if (m_wait) {
        StepAnswer = PageAnswer::Cancel;
        m_wait->quit();
    }
    // done() is skipped when the window is hidden, so repeated calls from several paths do nothing
    // more. The result is Accepted only after an install.
    if (isVisible())
        done(m_restart ? Accepted : Rejected);
}

void UpdateAvailableDialog::reject()
{
    // The title bar, Esc or a Cancel button: a waiting page answers Cancel,
    // a running transfer stops. Nothing is installed after this.
    if (m_running)
        m_check.Stop();
    // On the proxy form, Esc or Cancel goes back to the previous page. m_closing, set by
    // closeEvent, makes a title-bar close shut the window instead.
    if (currentPage() == ProxyPage && !m_closing) {
        ProxyCancelClick();
        return;
    }
    closeWindow();
}

void UpdateAvailableDialog::closeEvent(QCloseEvent *event)
{
    if (m_running)
        m_check.Stop();
    if (m_wait) {
        StepAnswer = PageAnswer::Cancel;
        m_wait->quit();
    }
    // QDialog's close handling calls reject(), and this flag tells reject that the window itself
    // is closing.
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}
