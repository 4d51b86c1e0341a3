#pragma once
// The frame shared by the call and message notices: a borderless window that stays on top, with its
// gradient title (dragging it or the panel moves the window), the close button, Esc to close, and
// the placing at the bottom-left corner of the main window.
#include "controls/clsOnTop.h"

#include <QWidget>

class QLabel;
class QPushButton;
class rLabel;

class CidNoticeFrame : public QWidget {
public:
    CidNoticeFrame(const QString& title, int heightTwips);

    // Left edge on the main window's left edge, bottom edge on its bottom edge; then shown, not modal.
    void PlaceAndShow();

    QLabel* GradientLabel1 = nullptr;
    QWidget* SSPanel7 = nullptr;
    QPushButton* Command3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    // A caption label of the panel at twips.
    rLabel* AddLine(const QString& name, const QString& caption, int top);

private:
    clsOnTop onTop_;
    QPoint dragFrom_;
    bool dragging_ = false;
};
