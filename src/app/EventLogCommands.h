#pragma once
// The event log buttons that go through the file chooser and prompter.

// Save and open through the file chooser and prompter, with the questions and
// messages of the main window's event log buttons. Both do nothing while Busy.
void SaveEventLog();
void OpenEventLog();
