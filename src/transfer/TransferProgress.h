#pragma once
// The progress of a running transfer and the one flag that stops it. The
// progress window shows what the transfers report here.

#include <QString>

// Set by the progress window (Abort, closing, "Abort Data Transfer?") and by
// a transfer after a failed request; cleared when a transfer starts.
bool &TransferAbort();

// What the progress window shows; installed by the window.
class ProgressView
{
public:
    virtual ~ProgressView() = default;
    virtual void showBar(int percent, const QString &parameter, const QString &value) = 0;
    virtual void showInfo(const QString &text) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
};
void setProgressView(ProgressView *view);

void SetStatusMinMax(int minimum, int maximum);
// Nothing changes while the total is 0.
void SetBar(quint16 index, const QString &parameter, const QString &value);
void SetInfo(const QString &text);
void ShowProgress();
void HideProgress();
bool ProgressHiding();

// index / total x 100, rounded; -1 for a total of 0.
int ProgressPercent(quint16 index, quint16 total);
