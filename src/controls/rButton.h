#pragma once
// rButton ("Velquen.rButton"): the program's command button: an inner push button (isButton1) set
// into a coloured rounded rectangle (Shape1) that shows as a thin rim, 20 twips at the left and right
// and 10 twips at the top and bottom.
//
// Usage, a window's button array dispatched by index:
//   for (int i = 0; i < 4; ++i) {
//       auto* b = new rButton(panel);
//       b->Index = i;
//       b->SetCaption(QStringList{"    조회", "    인쇄", "    엑셀로", "    닫기"}[i]);
//       b->Click = [this, i] { 버튼배열_Click(i); };
//   }
//
// Properties (every set raises PropertyChanged):
//   BackColor       the rim (Shape1), default VbColor(0xF0B000); the inner button keeps its colour
//   ForeColor       caption colour, default black;  Font  default "굴림" 9 bold
//   BorderStyle     the rim's border: 1 solid, 0 none
//   Caption         default "로그인"
//   MouseIcon, MousePointer (as rTextBox)
//   PictureNormal   picture shown normally; PictureOver  picture shown while the mouse is over it
//   PicturePosition where the picture goes: 0 left of the caption, 1 right of it, 2 at the left edge
//                   with the caption centred over the whole button (the default; captions begin
//                   with blanks to clear it), 3 at the right edge, 4 above, 5 below, 6 centred
//                   behind the caption
//   SoftBevel       a softer, flatter edge;  ShowFocusRect  draw the focus rectangle
//   Enabled         input on or off for the whole control; the inner button keeps its look
//   Picture         the control's own picture (read only, never drawn or stored)
//   PaintPicture(...) accepts its arguments and does nothing
// Index: the button's position in its window's button array (-1 when it stands alone).
// Events (by reference): Click, KeyDown, KeyPress, KeyUp, MouseDown, MouseMove, MouseOver,
// MouseOut (the inner button); MouseUp (the rim only); DblClick is never raised.
#include "controls/Events.h"
#include "controls/OwnControl.h"

#include <QPixmap>

class QPushButton;

class rButton : public OwnControl, public KeyMouseEvents {
public:
    explicit rButton(QWidget* parent = nullptr);

    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& c);
    QColor ForeColor() const;
    void SetForeColor(const QColor& c);
    QFont Font() const;
    void SetFont(const QFont& f);
    short BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(short v);
    QString Caption() const;
    void SetCaption(const QString& caption);
    template <class... A> void PaintPicture(const QPixmap&, A&&...) {}
    QPixmap Picture() const { return picture_; }
    QPixmap PictureOver() const;
    void SetPictureOver(const QPixmap& p);
    qint32 PicturePosition() const;
    void SetPicturePosition(qint32 v);
    bool SoftBevel() const;
    void SetSoftBevel(bool v);
    QPixmap PictureNormal() const;
    void SetPictureNormal(const QPixmap& p);
    bool ShowFocusRect() const;
    void SetShowFocusRect(bool v);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool v);

    int Index = -1;

    // The inner button's place in twips as the layout computed it (left, top, width, height).
    QRectF InnerRect() const { return inner_; }
    QPushButton& Inner();

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    Event DblClick;
    Event Click;
    Event MouseOver;
    Event MouseOut;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    class Button;
    Button* isButton1;
    QColor backColor_;
    short borderStyle_ = 1;
    QPixmap picture_;
    QRectF inner_;
};
