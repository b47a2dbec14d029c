#pragma once
// qzctl as a function: the program's main() and the tests both run it, the
// tests in-process against the simulated drives.

#include <QStringList>

class QIODevice;

struct CliStreams
{
    QIODevice *out = nullptr; // results
    QIODevice *err = nullptr; // messages, questions with their answers, progress
    bool progress = false;    // err is a terminal: show transfer and scan progress
};

// arguments: without the program name. Returns the exit status (CliExit).
// The program-wide state is set up afresh on every call and the prompter,
// file chooser, progress view and settings file are given back at the end.
int RunQzCtl(const QStringList &arguments, const CliStreams &io);

// Stops the running command at its next safe point: a transfer before its
// next parameter, the scan before its next address, monitor after its round.
// Safe to call from the event loop while a command runs.
void RequestCliStop();
