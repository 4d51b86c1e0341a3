#pragma once
// rTextFrame: what rTextBox and rComboBox share: the rounded frame of two shapes around the edit
// MyText1, the properties passed straight to the edit, the frame's own stored values, the edit's
// events raised again under the control's names, and the zero rule (a value "0" is shown empty).
//
// Frame: Shape1, the outline (black, transparent inside), takes the strip's full size; Shape2, the
// fill (frame colour, border in the caption-text system colour), lies 20 twips right of and below
// it; the edit is inset 15 twips left and right and 60 twips top and bottom.
//
// Frame colour: set to the edit's BackColor at every layout (resize), to EditColor when the edit gains
// the focus, to the normal back colour (the stored "BackColor") when it loses it; a BackColor set at
// run time goes to the edit at once and reaches the frame only at the next layout or focus change.
#include "controls/Events.h"
#include "controls/MyText.h"
#include "controls/OwnControl.h"


class rTextFrame : public OwnControl, public KeyMouseEvents {
public:
    // ---- properties passed to the edit (each assignment raises PropertyChanged) ----
    QColor BackColor() const { return MyText1->BackColor(); }
    void SetBackColor(const QColor& c);
    QColor ForeColor() const { return MyText1->ForeColor(); }
    void SetForeColor(const QColor& c);
    QFont Font() const { return MyText1->Font(); }
    void SetFont(const QFont& f);
    int AutoMove() const { return MyText1->AutoMove(); }
    void SetAutoMove(int v);
    QColor EditColor() const { return MyText1->EditColor(); }
    void SetEditColor(const QColor& c);
    short Maxlength() const { return MyText1->Maxlength(); }
    void SetMaxlength(short v);
    QString Text() const { return MyText1->Text(); }
    void SetText(const QString& v);
    int TextType() const { return MyText1->TextType(); }
    void SetTextType(int v);
    QString TextVal() const { return MyText1->TextVal(); }
    void SetTextVal(const QString& v);
    QString PasswordChar() const { return MyText1->PasswordChar(); }
    void SetPasswordChar(const QString& v);
    short SelStart() const { return MyText1->SelStart(); }
    void SetSelStart(short v);
    short SelLength() const { return MyText1->SelLength(); }
    void SetSelLength(short v);
    int IMEMode() const { return MyText1->IMEMode(); }
    void SetIMEMode(int v);

    // ---- kept by the control; stored, acting on nothing ----
    short BackStyle() const { return backStyle_; }
    void SetBackStyle(short v);
    short BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(short v);
    qint32 hWnd() const { return hWnd_; }
    void SethWnd(qint32 v);
    // MouseIcon and MousePointer (OwnControl) act on the frame margin around the edit.
    void Refresh() {}
    void SetFocus() override;

    // The colour the frame returns to on focus loss (the stored "BackColor").
    QColor NormalBackColor() const { return normalBack_; }
    // The frame's current colour (both shapes).
    QColor FrameColor() const { return frameColor_; }
    MyText& Edit() { return *MyText1; }

    // ---- events (raised from the edit; KeyDown ... MouseUp of KeyMouseEvents too, MouseMove from
    // the frame margin only) ----
    ChangedEvent Changed;
    Event DblClick;
    Event Change;

protected:
    explicit rTextFrame(QWidget* parent);
    // The strip that the shapes fill (pixels); the whole control unless a subclass says otherwise.
    virtual QRect stripRect() const { return rect(); }
    // Places the shapes and the edit in the strip and gives the frame the edit's back colour.
    void layoutStrip();
    void setFrameColor(const QColor& c);
    // Reads/writes the keys both controls share (ReadProperties of each control calls these in its
    // own order).
    void readShared(const PropertyBag& bag, const QString& key);
    void writeShared(PropertyBag& bag, const QString& key) const;

    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

    MyText* MyText1;
    QColor normalBack_ = Qt::white;

private:
    QColor frameColor_ = Qt::white;
    short backStyle_ = 0;
    short borderStyle_ = 0;
    qint32 hWnd_ = 0;
};
