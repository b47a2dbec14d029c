/*
 * A plain main window with the program title, sized 1000 by 700.
 */
#include "MainForm.h"

#include "app/AppState.h"

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QString::fromLatin1(kAppTitle));
    resize(1000, 700);
}
