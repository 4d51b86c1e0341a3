#pragma once
// rLabel ("Velquen.rLabel"): a short caption, centred, on a coloured rounded rectangle (Shape1) with
// the label Label1 over it.
//
// Usage:  auto* l = new rLabel(panel); l->Move(120, 120, 1245, 345); l->SetCaption("조회기간");
//
// Properties (kept in their parts; every set raises PropertyChanged):
//   BackColor   Shape1's colour, default VbColor(0xF0B000) (RGB 0, 176, 240)
//   ForeColor   caption colour, default the button-text system colour (VbColor(0x80000012))
//   Enabled     input on or off for the whole control (the caption keeps its look)
//   Font        caption font, default "굴림" 9
//   BackStyle   Shape1: 1 opaque, 0 transparent;  BorderStyle Shape1: 1 solid border, 0 none
//   AutoSize    Label1 sizes its height to the caption
//   Caption     default "Label1"
//   hWnd        read only, never stored
//   MouseIcon, MousePointer (as rTextBox), Alignment (Label1's: 0 left, 1 right, 2 centre; every
//   resize sets it back to 2)
// Layout on resize: Shape1 fills the control; Label1 as wide as the control at left 0, its top at
// height/2 - label height/2 (LabelTop gives it in twips, unrounded).
// Events (by reference): Click (Label1 clicked); DblClick, MouseDown, MouseMove, MouseUp (the surface
// outside Label1); KeyDown, KeyPress, KeyUp (the control has the focus).
#include "controls/Events.h"
#include "controls/OwnControl.h"


class QLabel;

class rLabel : public OwnControl, public KeyMouseEvents {
public:
    explicit rLabel(QWidget* parent = nullptr);

    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& c);
    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& c);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool v);
    QFont Font() const;
    void SetFont(const QFont& f);
    short BackStyle() const { return backStyle_; }
    void SetBackStyle(short v);
    short BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(short v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    QString Caption() const;
    void SetCaption(const QString& caption);
    qint64 hWnd() const { return qint64(reinterpret_cast<quintptr>(this)); }
    short Alignment() const { return alignment_; }
    void SetAlignment(short v);

    // Label1's top in twips as the layout computed it.
    double LabelTop() const { return labelTop_; }
    QLabel& Label() { return *Label1; }

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    Event Click;
    Event DblClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void layout();
    void applyLabelColors();

    QLabel* Label1;
    QColor backColor_;
    QColor foreColor_;
    short backStyle_ = 1;
    short borderStyle_ = 1;
    bool autoSize_ = true;
    short alignment_ = 2;
    double labelTop_ = 0;
};
