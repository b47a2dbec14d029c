#pragma once
// TPRMVIEW1, the parameter overview window: the grid of one build, the report pages
// (print, preview, export, mail) and editing a parameter in its group window.

#include "overview/Overview.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTimer;
class QTreeView;
class GroupWindow;

class OverviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit OverviewWindow(QWidget *parent = nullptr);

    // The group windows Edit opens; the window makes its own when not given.
    void setGroupWindows(GroupWindow *basic, GroupWindow *advanced);

    int ReportKind = 0;
    bool NothingShown = false;
    int SelectedListNumber = -1;
    QString SearchText;

    // Fills the grid and the report rows; for differences with the show flag
    // set it shows itself.
    void BuildOverview(const OverviewArguments &args);
    void Panel2_Comments(int situation);
    void RefreshOverview();

    const OverviewResult &result() const { return m_result; }
    QTreeView *grid() const { return m_grid; }
    QTabWidget *pages() const { return m_pages; }
    ReportDocument reportDocument() const;

public Q_SLOTS:
    void Edit_ParameterClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int r) override;

private:
    QWidget *createHeader();
    QWidget *createOverviewPage();
    QWidget *createExportPage();
    QWidget *createMailPage();
    void fillGrid();
    void selectListNumber(int listNumber);
    void CreateMailClick();
    void saveSetting();

    OverviewArguments m_args;
    OverviewResult m_result;
    QLabel *m_project = nullptr;
    QLabel *m_drvt = nullptr;
    QLabel *m_drvsoft = nullptr;
    QList<QLabel *> m_comparisonLabels;
    QLabel *m_drvt2 = nullptr;
    QLabel *m_drvsoft2 = nullptr;
    QTreeView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QLabel *m_footer = nullptr;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QLabel *m_mailStatus = nullptr;
    QPushButton *m_mailButton = nullptr;
    QRadioButton *m_single = nullptr;
    QRadioButton *m_group = nullptr;
    QTimer *m_timer = nullptr;
    GroupWindow *m_basic = nullptr;
    GroupWindow *m_advanced = nullptr;
};

// The callers' sequence: report kind, busy check, caption, build with the
// program state's control mode and drive model (the comparison with the model
// and firmware read from the drive), and the window shown modally unless
// nothing was shown. False when nothing was shown.
bool ShowOverview(OverviewWindow *window, OverviewContent kind);
// Logs the search, builds the search kind and shows it.
bool SearchForText(OverviewWindow *window, const QString &text);
