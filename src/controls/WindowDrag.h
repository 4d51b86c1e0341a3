#pragma once
// Moves a borderless window by its handles (title, background) while the left button is held on
// one of them; the window stays where it is as soon as the button is up.
#include <QObject>
#include <QPoint>

#include <initializer_list>

class QWidget;

class WindowDrag : public QObject {
public:
    WindowDrag(QWidget* window, std::initializer_list<QWidget*> handles);
    void AddHandle(QWidget* handle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QPoint grab_; // the pointer's offset from the window's corner at the press
    bool dragging_ = false;
};
