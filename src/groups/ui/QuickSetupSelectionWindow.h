#pragma once
// QSetupSelection, "Quick Setup Selection": asks whether to set up off line
// or on line before the quick setup wizard.

#include "groups/QuickSetup.h"

#include <QDialog>

class QuickSetupSelectionWindow : public QDialog
{
    Q_OBJECT
public:
    explicit QuickSetupSelectionWindow(QWidget *parent = nullptr);
    QuickSetupChoice QuickSetupChoiceResult() const { return m_choice; }

public Q_SLOTS:
    void OfflineSetupClick();
    void OnlineSetupClick();
    void CancelWizardClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QuickSetupChoice m_choice = QuickSetupChoice::Cancel;
};
