/*
 * Holds the progress state shared by the transfers and the progress window: the installed view,
 * the step total and a hiding flag, plus an abort flag held inside TransferAbort. With no view
 * installed, the calls only update these stored values.
 */
#include "TransferProgress.h"

#include <cmath>

namespace {
ProgressView *g_view = nullptr;
quint16 g_total = 0;
bool g_hiding = false;
} // namespace

bool &TransferAbort()
{
    static bool flag = false;
    return flag;
}

void setProgressView(ProgressView *view)
{
    g_view = view;
}

void SetStatusMinMax(int, int maximum)
{
    // Only the maximum is kept, cast to quint16, so values above 65535 wrap; the minimum is
    // ignored.
    g_total = quint16(maximum);
}

int ProgressPercent(quint16 index, quint16 total)
{
    if (total == 0)
        return -1;
    // Example: index 1 of 3 gives 33.33, which rounds to 33; index 2 of 3 rounds to 67.
    return int(std::lround(double(index) / double(total) * 100.0));
}

void SetBar(quint16 index, const QString &parameter, const QString &value)
{
    const int percent = ProgressPercent(index, g_total);
    if (percent < 0)
        return;
    if (g_view)
        g_view->showBar(percent, parameter, value);
}

void SetInfo(const QString &text)
{
    if (g_view)
        g_view->showInfo(text);
}

void ShowProgress()
{
    g_hiding = false;
    if (g_view)
        g_view->showWindow();
}

void HideProgress()
{
    g_hiding = true;
    if (g_view)
        g_view->hideWindow();
}

bool ProgressHiding()
{
    return g_hiding;
}
