/*
 * Installs itself as the program's file chooser for its lifetime. Open and save requests share one
 * queue filled by answer(), and every request is added to requests before it is answered.
 */
#pragma once
// Answers open and save dialogs from a queue and remembers what was asked.

#include "base/FileChooser.h"

#include <QList>

class ScriptedFileChooser : public FileChooser
{
public:
    ScriptedFileChooser() { setFileChooser(this); }
    ~ScriptedFileChooser() override { setFileChooser(nullptr); }

    void answer(const QString &fileName, bool accepted = true) { m_answers.append({accepted, fileName}); }

    FileChoice chooseOpen(const FileDialogRequest &r) override { return next(r); }
    FileChoice chooseSave(const FileDialogRequest &r) override { return next(r); }

    QList<FileDialogRequest> requests;

private:
    FileChoice next(const FileDialogRequest &r)
    {
        requests.append(r);
        // With no scripted answer left, the request is declined and its initial name is echoed
        // back as the file name.
        if (m_answers.isEmpty())
            return {false, r.initialName};
        return m_answers.takeFirst();
    }
    QList<FileChoice> m_answers;
};
