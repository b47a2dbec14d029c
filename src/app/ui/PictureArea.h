#pragma once
// The picture area of the main window: the header picture with the maker's
// web link, and tiles for the everyday commands.

#include <QWidget>

class MainWindow;

class PictureArea : public QWidget
{
    Q_OBJECT
public:
    PictureArea(MainWindow *form, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class QSvgRenderer *m_banner = nullptr;
};

inline constexpr const char *kMakerWebSite = "https://www.zavo-drives.example";
