#pragma once
// TSearchIt, the search window: asks for the text the overview's search matches.

#include <QDialog>

class QComboBox;

class SearchWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SearchWindow(QWidget *parent = nullptr);
    bool SearchRequested = false;
    QComboBox *searchBox() const { return m_box; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PRGBUTTONClick();
    QComboBox *m_box = nullptr;
};

// The 26 proposals of the search box, sorted.
QStringList SearchProposals();
