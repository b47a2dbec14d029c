#pragma once
// The network bar's drop-down: a combo whose list is the whole network tree,
// opened fully expanded and tall enough to show it.

#include <QComboBox>

class NetworkTreeCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
};
