#pragma once
// rPanel ("Velquen.rPanel"): a framed panel: a white rounded rectangle (Shape1) with an inner panel
// (SSPanel1) 100 twips in from every side, in Shape1's colour. Children go on Panel(). No public
// members of its own, no events, nothing stored; below 200 twips in either direction the inner panel
// gets size 0.
#include "controls/OwnControl.h"

class QFrame;

class rPanel : public OwnControl {
public:
    explicit rPanel(QWidget* parent = nullptr);
    QFrame* Panel() const { return SSPanel1; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QFrame* SSPanel1;
    QColor shapeColor_ = Qt::white;
};
