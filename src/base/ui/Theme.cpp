/*
 * Gives the application its look in three layers: the Fusion style, a palette of colours for
 * window, text, highlight, button and tooltip roles, and an application-wide style sheet. The
 * style sheet rules are keyed by object names, dynamic properties and class names that the windows
 * set on their own widgets. ProgramIcon maps an icon name to an SVG in the program's resources.
 */
#include "Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void applyTheme(QApplication &app)
{
    // Fusion draws with the application palette, so the colours set below show the same on every
    // platform.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Starts from the current palette, so any role not set here keeps its value.
    QPalette p = app.palette();
    p.setColor(QPalette::Window, QColor(0xf1, 0xf5, 0xf9));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf8, 0xfa, 0xfc));
    p.setColor(QPalette::Highlight, QColor(0x25, 0x63, 0xeb));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Button, QColor(0xf8, 0xfa, 0xfc));
    p.setColor(QPalette::Text, QColor(0x0f, 0x17, 0x2a));
    p.setColor(QPalette::WindowText, QColor(0x0f, 0x17, 0x2a));
    p.setColor(QPalette::ButtonText, QColor(0x1e, 0x29, 0x3b));
    // The tooltip background reuses the ButtonText colour, with white text over it.
    p.setColor(QPalette::ToolTipBase, QColor(0x1e, 0x29, 0x3b));
    p.setColor(QPalette::ToolTipText, Qt::white);
    // The two-argument calls above set a role for every colour group. These three-argument calls
    // then override only the Disabled group, so they must come after the others or they would be
    // overwritten.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x94, 0xa3, 0xb8));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x94, 0xa3, 0xb8));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x94, 0xa3, 0xb8));
    // The palette is set first. Where a style sheet rule below matches a widget, that rule decides
    // the widget's look over the palette.
    app.setPalette(p);

    // Selectors such as [online="true"] are matched against the widget's property when the style
    // is applied. Rules such as #PictureArea take effect only for widgets given those object
    // names. The extra right padding for popup tool buttons leaves room for the menu indicator,
    // which sits at the right centre.
    app.setStyleSheet(QStringLiteral(R"(
QToolBar { background: #f8fafc; border: none; border-bottom: 1px solid #e2e8f0; spacing: 2px; padding: 2px 4px; }
QToolBar#MenuBarBar { padding: 0px; }
QMenuBar { background: transparent; }
QMenuBar::item { padding: 4px 10px; border-radius: 4px; }
QMenuBar::item:selected { background: #e2e8f0; }
QToolButton { border: 1px solid transparent; border-radius: 5px; padding: 2px; }
QToolButton:hover { background: #e2e8f0; }
QToolButton:focus { border-color: #2563eb; background: #eff6ff; }
QToolButton[popupMode="2"] { padding-right: 14px; }
QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: right center; right: 3px; }
QToolButton:checked { background: #dcfce7; }
QToolButton#OnlineButton { font-weight: bold; padding: 2px 10px; }
QWidget#PictureArea QToolButton {
    background: white; border: 1px solid #e2e8f0; border-radius: 10px; padding: 8px; color: #1e293b;
}
QWidget#PictureArea QToolButton:hover { border-color: #93c5fd; background: #eff6ff; }
QWidget#PictureArea QToolButton:focus { border: 2px solid #2563eb; padding: 7px; }
QWidget#PictureArea QToolButton:disabled { color: #94a3b8; background: #f8fafc; }
QLabel#TilesTitle { font-size: 15px; font-weight: 600; color: #334155; margin-top: 6px; }
QLabel#WebLink { font-size: 12px; }
QWidget#InfoCHeader { background: #e2e8f0; border-top: 1px solid #cbd5e1; }
QLabel#InfoCTitle { font-weight: 600; color: #334155; }
QPlainTextEdit#InfoCenter { border: none; background: white; }
QStatusBar { background: #f8fafc; border-top: 1px solid #e2e8f0; }
QStatusBar::item { border: none; }
QStatusBar QLabel { padding: 2px 10px; border-right: 1px solid #e2e8f0; }
QLabel#StatusPanel1[online="true"] { color: #15803d; font-weight: 600; }
StatusPanel:focus { background: #eff6ff; border: 1px solid #2563eb; border-radius: 3px; }
QSplitter::handle { background: #e2e8f0; }
QListWidget#PageList { border: 1px solid #e2e8f0; border-radius: 6px; background: white; padding: 4px; }
QListWidget#PageList::item { padding: 7px 8px; border-radius: 4px; }
QListWidget#PageList::item:selected { background: #2563eb; color: white; }
)"));
}

QIcon ProgramIcon(const QString &name)
{
    // For example, "save" gives ":/icons/save.svg".
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}
