#pragma once
// Welc, the welcome window: six first steps, the "Show welcome screen" box and,
// on a first start, the first-start panel.

#include "base/AppState.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;

class WelcomeWindow : public QDialog
{
    Q_OBJECT
public:
    explicit WelcomeWindow(QWidget *parent = nullptr);

    std::function<void()> programSetup;       // "Program Setup"
    std::function<void()> chooseDefaultClass; // initialise window in default-class mode

    QFrame *firstStartPanel() const { return m_firstStart; }

public Q_SLOTS:
    void choose(WelcomeAction choice);
    void CloseBClick();
    void BitBtn28Click();
    void CloseWindow();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QCheckBox *m_show = nullptr;
    QFrame *m_firstStart = nullptr;
};
