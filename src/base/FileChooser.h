#pragma once
// Open and save dialogs behind an interface, so commands that ask for a file
// run in tests and in the command-line tool.

#include <QString>

struct FileDialogRequest
{
    QString title;
    QString filter;      // "Description (*.EXT)|*.EXT|" pairs
    QString initialName; // file name or full path shown first
};

struct FileChoice
{
    bool accepted = false;
    QString fileName; // the dialog's current name, also after Cancel
};

class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual FileChoice chooseOpen(const FileDialogRequest &request) = 0;
    virtual FileChoice chooseSave(const FileDialogRequest &request) = 0;
};

// Without a user every choice is cancelled.
FileChooser &fileChooser();
void setFileChooser(FileChooser *chooser); // nullptr restores the default

// "Desc (*.QZT)|*.QZT|" -> "Desc (*.QZT)" lines for a Qt dialog; patterns also in lower case.
QString qtFilterFromPairs(const QString &pairs);
