#pragma once
// Closes the main window's overview each time it is shown modally (after a
// read or a file load) and counts the showings.

#include "app/ui/MainWindow.h"
#include "overview/ui/OverviewWindow.h"

#include <QApplication>
#include <QTimer>

class OverviewCloser
{
public:
    explicit OverviewCloser(MainWindow &form)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &form] {
            if (QApplication::activeModalWidget() == form.overviewWindow()) {
                ++m_shown;
                form.overviewWindow()->reject();
            }
        });
        m_timer.start(5);
    }
    int shown() const { return m_shown; }

private:
    QTimer m_timer;
    int m_shown = 0;
};
