#pragma once
// TVisu "Visual Programming": the drive's control terminals as a picture.
// Resting on a terminal tells what it is programmed for; pressing it opens
// the terminal dialog, from which its parameters are searched. The window
// also carries the main window's commands in menus and bars of its own.

#include "base/ui/NodeComboBox.h"
#include "visual/VisualTerminals.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QAction;
class QComboBox;
class QMainWindow;
class QToolBar;
class QToolButton;
class TerminalDialog;
class TerminalPicture;

inline constexpr const char *kVisualMenuPath = "SOFTWARE\\ZAVO\\QZ\\VISUAL\\MENU5A";

class VisualSetupWindow : public QDialog
{
    Q_OBJECT
public:
    struct Hooks
    {
        // The main window's command by its name ("ReadAll", "ScanNetwork").
        std::function<QAction *(const QString &name)> mainCommand;
        // The parameter search with a fixed text, shown in the overview.
        std::function<void(const QString &text)> search;
    };
    explicit VisualSetupWindow(Hooks hooks, QWidget *parent = nullptr);

    // The hints of the terminals and the motor picture, from program memory.
    void RefreshHints();
    void setNetworkBarVisible(bool visible);

    // This window's commands by name: the main window's names, and "Exit",
    // "HelpContents", "ScanNetw", "ShowNw" of its own.
    QAction *command(const QString &name) const { return m_actions.value(name); }
    TerminalDialog *terminalDialog() const { return m_dialog; }
    TerminalPicture *picture() const { return m_picture; }
    QComboBox *nodeList() const { return m_node; }
    QToolBar *networkBar() const { return m_networkBar; }

    void terminalClick(TerminalId id);
    void functionClick(const FunctionButtonDefinition &button);
    void ScanNetwClick();
    void ShowNwClick();
    void NODE1Change();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    QAction *mirror(const QString &name);
    QAction *ownAction(const QString &name, const QString &text, const QString &icon);
    void createActions();
    void createMenus();
    void createBars();
    QWidget *createCentralArea();
    void runMainCommand(const QString &name);
    void afterCommand();
    void refreshLinkButton();
    void prepareNodeList();
    // On a network connection that is online; false (and disabled) otherwise.
    bool enableNetworkControls();
    void setNoNetwork();
    void fillNodeList();
    void runSearch(const QString &text);
    void saveBarLayout();
    void restoreBarLayout();

    Hooks m_hooks;
    QMainWindow *m_frame = nullptr;
    QHash<QString, QAction *> m_actions;
    TerminalPicture *m_picture = nullptr;
    QToolButton *m_motor = nullptr;
    QToolButton *m_onlineButton = nullptr;
    QToolBar *m_networkBar = nullptr;
    NodeComboBox *m_node = nullptr;
    TerminalDialog *m_dialog = nullptr;
};
