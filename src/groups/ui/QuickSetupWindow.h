#pragma once
// QuickSetup, the quick setup wizard ("Quick Setup "): leads through six
// steps of basic parameters and sends them to program memory, the drive
// or a file.

#include "groups/QuickSetup.h"
#include "groups/ui/ParameterFields.h"

#include <QDialog>
#include <QHash>
#include <QList>

#include <functional>

class QButtonGroup;
class QTabWidget;
class QWidget;

class QuickSetupWindow : public QDialog
{
    Q_OBJECT
public:
    explicit QuickSetupWindow(QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }
    const ParameterRow *row(int number) const;
    // 0 loads the controls from program memory, 1 stores them.
    void Set_Fields(int direction);

    // The main window's "Write all parameters" and "Save as..." commands.
    std::function<void()> writeAllParameters;
    std::function<void()> saveAs;

public Q_SLOTS:
    void NextPageClick();
    void BackStepButtonClick();
    void SpeedButton36Click();
    void HelpClick();
    void F3OKClick();
    void TransferClick();
    void TransmitParameters();
    void SaveParaClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void bindControls();
    void runTransfer(QuickSetupTransfer kind);
    QWidget *createStep(const QString &heading, QWidget **body);
    void addRows(QWidget *page, const QList<int> &numbers, bool lists);

    QTabWidget *m_pages = nullptr;
    QWidget *m_buttonBar = nullptr;
    QButtonGroup *m_runStop = nullptr;
    QButtonGroup *m_reference = nullptr;
    QHash<int, ParameterRow> m_rows;
};
