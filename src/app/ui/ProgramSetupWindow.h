#pragma once
// PSetup: "Program setup": the program options on four pages.

#include "base/ProgramOptions.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;

class ProgramSetupWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ProgramSetupWindow(QWidget *parent = nullptr);

    // Run by Accept when the user wants to pick the drive model after
    // changing "Standard software"; set by the main window.
    std::function<void()> driveSelection;
    // Opens the update check's proxy settings; set by the update check.
    std::function<void()> proxySettings;
    // Stores "Check for updates" through the update check; set by the main window.
    std::function<void(bool)> updateNotification;

    int currentPage() const;
    QCheckBox *box(Option number) const { return m_boxes.value(number); }

public Q_SLOTS:
    void SpeedButton1Click(); // Accept
    void SpeedButton2Click(); // Cancel
    void HelpClick();
    void NextStepButtonClick();
    void BackStepButtonClick();
    void L1Click();
    void L5Click();
    void URLClick();
    void SCANNODEExit();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void showPage(int index);
    QWidget *buildPage(int pageIndex);

    QStackedWidget *m_pages = nullptr;
    QListWidget *m_nav = nullptr;
    QHash<Option, QCheckBox *> m_boxes;
    QRadioButton *m_l24 = nullptr;
    QRadioButton *m_l25 = nullptr;
    QLineEdit *m_nodes = nullptr;
    QCheckBox *m_checkUpdates = nullptr;
    bool m_shown = false;
    bool m_l1AtShow = false;
    bool m_l9AtShow = false;
};
