#include "AboutWindow.h"

#include "Application.h"
#include "PictureArea.h"
#include "base/AppState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSvgWidget>
#include <QVBoxLayout>

void AboutExceptionHandler(const QString &message)
{
    // std::_Exit ends the process at once, skipping destructors and exit handlers.
    QMessageBox::critical(nullptr, QString::fromLatin1(kAppTitle),
                          QStringLiteral("EXCEPTION ERROR : ") + message + QStringLiteral(" Program Aborted !"));
    std::_Exit(1);
}

AboutWindow::AboutWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About ZAVO QZ Link Software"));
    setModal(true);
    // From the first construction on, BDVEXEP routes every report through AboutExceptionHandler
    // for the rest of the run, also after this window closes.
    setUnhandledExceptionHandler(AboutExceptionHandler);

    auto *outer = new QHBoxLayout(this);
    auto *picture = new QSvgWidget(QStringLiteral(":/icons/app.svg"), this);
    picture->setFixedSize(96, 96);
    outer->addWidget(picture, 0, Qt::AlignTop);
    auto *right = new QVBoxLayout();
    auto *name = new QLabel(QString::fromLatin1(kAppTitle), this);
    QFont f = name->font();
    f.setBold(true);
    // The title is drawn at 1.3 times the default point size, e.g. 9 pt becomes 11.7 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    name->setFont(f);
    right->addWidget(name);
    auto *version = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(kProgramVersion), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    right->addWidget(version);
    right->addWidget(new QLabel(QStringLiteral("Copyright \u00a9 ZAVO. All rights reserved."), this));
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(kMakerWebSite)), this);
    link->setObjectName(QStringLiteral("WebLink"));
    // Clicking opens the address in the system browser.
    link->setOpenExternalLinks(true);
    right->addWidget(link);
    right->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("fcShapeBtn3"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    right->addWidget(close, 0, Qt::AlignRight);
    outer->addLayout(right, 1);
    setMinimumWidth(420);
}
