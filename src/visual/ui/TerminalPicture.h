#pragma once
// The drive's control terminal block, drawn from our SVG picture at any
// size, with a flat button over every screw terminal. The buttons take their
// places from the picture's elements ("terminal-S1", ...), so moving a
// terminal in the drawing moves its button.

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

#include <functional>

class QSvgRenderer;

// A terminal's button: invisible until the mouse rests on it or it has the
// focus; its hint is asked for afresh each time it is about to show.
class TerminalButton : public QAbstractButton
{
    Q_OBJECT
public:
    TerminalButton(const QString &name, const QString &caption, QWidget *parent);
    void setHintSource(std::function<QString()> source) { m_hintSource = std::move(source); }
    // Sets the hint from its source now.
    void refreshHint();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QString()> m_hintSource;
};

class TerminalPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TerminalPicture(QWidget *parent = nullptr);

    // A button over the picture element "terminal-<name>".
    TerminalButton *addTerminal(const QString &name, const QString &caption);
    TerminalButton *terminal(const QString &name) const { return m_buttons.value(name); }
    // Where the picture is drawn inside the widget.
    QRectF pictureRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();
    QSvgRenderer *m_renderer = nullptr;
    QHash<QString, TerminalButton *> m_buttons;
};
