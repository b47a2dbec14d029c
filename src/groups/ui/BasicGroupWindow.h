#pragma once
// GroupB0, the group window of the basic parameters, group F.

#include "groups/ui/GroupWindow.h"

class BasicGroupWindow : public GroupWindow
{
    Q_OBJECT
public:
    explicit BasicGroupWindow(QWidget *parent = nullptr) : GroupWindow(GroupKind::Basic, parent) {}
};
