#pragma once
// GroupA0, the group window of the advanced parameters, group C.

#include "groups/ui/GroupWindow.h"

class AdvancedGroupWindow : public GroupWindow
{
    Q_OBJECT
public:
    explicit AdvancedGroupWindow(QWidget *parent = nullptr) : GroupWindow(GroupKind::Advanced, parent) {}
};
