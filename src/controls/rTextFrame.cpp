/*
 * Wraps a MyText edit in a painted rounded frame and holds what its derived controls share. Events
 * of the edit are passed on through handlers set in the constructor; property setters write to the
 * edit, or to a member for the few values kept here, and then call changed(). layoutStrip() fits
 * the edit into stripRect() and is left to the derived class to call, as rTextBox does on resize
 * and after loading. readShared and writeShared handle one key per call, so the caller decides the
 * order.
 */
#include "controls/rTextFrame.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Used for both reading and writing EditColor, so that a value left out on saving comes back the
// same.
const QColor kDefaultEdit(228, 236, 248);
}

rTextFrame::rTextFrame(QWidget* parent) : OwnControl(parent), MyText1(new MyText(this))
{
    MyText1->setObjectName("MyText1");
    // Focus given to the frame goes to the edit, which takes the typing.
    setFocusProxy(MyText1);
    setMouseTracking(true);
    watchFocus(MyText1);
    // The outside handler runs first, while TextVal is still "0"; the field is emptied afterwards.
    // The check runs even with no handler set, and whatever the handler put in cancel. It compares
    // the whole string, so "10" and "0.5" stay.
    MyText1->Changed = [this](const QString& o, const QString& n, bool& cancel) {
        if (Changed)
            Changed(o, n, cancel);
        // the zero rule
        if (MyText1->TextVal() == "0")
            MyText1->SetText(QString());
    };
    // The target is tested when the event comes, not here, so a handler can be assigned or cleared
    // at any time after construction.
    MyText1->DblClick = [this] { if (DblClick) DblClick(); };
    MyText1->KeyDown = [this](short& k, short& s) { if (KeyDown) KeyDown(k, s); };
    MyText1->KeyPress = [this](short& k) { if (KeyPress) KeyPress(k); };
    MyText1->KeyUp = [this](short& k, short& s) { if (KeyUp) KeyUp(k, s); };
    MyText1->MouseDown = [this](short& b, short& s, float& x, float& y) { if (MouseDown) MouseDown(b, s, x, y); };
    MyText1->MouseUp = [this](short& b, short& s, float& x, float& y) { if (MouseUp) MouseUp(b, s, x, y); };
    MyText1->Change = [this] { if (Change) Change(); };
}

// ---- layout and painting ----

void rTextFrame::layoutStrip()
{
    const QRect s = stripRect();
    // edit: 15 twips in from left and right, 60 twips in from top and bottom
    const int left = Vbc::Px(15), top = Vbc::Px(60);
    // With Px(15) = 1 and Px(60) = 4, a strip of 81 x 23 pixels leaves the edit 79 x 15. A strip 6
    // pixels high would give 6 - 8 = -2, which is raised to 0.
    MyText1->setGeometry(s.left() + left, s.top() + top, std::max(0, s.width() - 2 * left),
                         std::max(0, s.height() - 2 * top));
    MyText1->SetMargine(0);
    MyText1->raise();
    // Takes the edit's colour as it is at this moment, so a new back colour must reach the edit
    // before this call.
    setFrameColor(MyText1->BackColor());
}

void rTextFrame::setFrameColor(const QColor& c)
{
    frameColor_ = c;
    update();
}

void rTextFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF s = stripRect();
    // A fraction of a pixel is kept here, where Px would give a whole number: at 15 twips to the
    // pixel the offset is 1.33.
    const qreal off = 20.0 / Vbc::kTwipsPerPixel;
    // Shape2, the fill, 20 twips right and down; Shape1, the outline, in front.
    Vbc::DrawRoundedShape(p, s.translated(off, off), frameColor_, Vbc::VbColor(0x80000009));
    // Drawn second and without a fill, so it leaves the coloured shape below visible.
    Vbc::DrawRoundedShape(p, s, QColor(), Qt::black);
}

void rTextFrame::mouseMoveEvent(QMouseEvent* e)
{
    OwnControl::mouseMoveEvent(e);
    RaiseMouseEvent(MouseMove, e);
}

void rTextFrame::SetFocus() { MyText1->setFocus(Qt::OtherFocusReason); }

// ---- properties ----

void rTextFrame::SetBackColor(const QColor& c) { MyText1->SetBackColor(c); changed("BackColor"); }
// In these setters changed() follows the write, so whoever it notifies can already read the new
// value.
void rTextFrame::SetForeColor(const QColor& c) { MyText1->SetForeColor(c); changed("ForeColor"); }
void rTextFrame::SetFont(const QFont& f) { MyText1->SetFont(f); changed("Font"); }
void rTextFrame::SetAutoMove(int v) { MyText1->SetAutoMove(v); changed("AutoMove"); }
void rTextFrame::SetEditColor(const QColor& c) { MyText1->SetEditColor(c); changed("EditColor"); }
void rTextFrame::SetMaxlength(short v) { MyText1->SetMaxlength(v); changed("Maxlength"); }
void rTextFrame::SetText(const QString& v) { MyText1->SetText(v); changed("Text"); }
void rTextFrame::SetTextType(int v) { MyText1->SetTextType(v); changed("TextType"); }
void rTextFrame::SetTextVal(const QString& v) { MyText1->SetTextVal(v); changed("TextVal"); }
void rTextFrame::SetPasswordChar(const QString& v) { MyText1->SetPasswordChar(v); changed("PasswordChar"); }
void rTextFrame::SetSelStart(short v) { MyText1->SetSelStart(v); changed("SelStart"); }
void rTextFrame::SetSelLength(short v) { MyText1->SetSelLength(v); changed("SelLength"); }
void rTextFrame::SetIMEMode(int v) { MyText1->SetIMEMode(v); changed("IMEMode"); }
void rTextFrame::SetBackStyle(short v) { backStyle_ = v; changed("BackStyle"); }
void rTextFrame::SetBorderStyle(short v) { borderStyle_ = v; changed("BorderStyle"); }
void rTextFrame::SethWnd(qint32 v) { hWnd_ = v; changed("hWnd"); }

// ---- stored properties ----

void rTextFrame::readShared(const PropertyBag& bag, const QString& key)
{
    // Keys match in any letter case, and one without a branch is skipped: "MouseIcon" is, since
    // readMouse runs at "MousePointer". TextVal is applied only if the bag holds it, because its
    // empty default would otherwise replace the Text read before it.
    const QString k = key.toLower();
    if (k == "backcolor") MyText1->SetBackColor(bag.ReadColor(key, Qt::white));
    else if (k == "forecolor") MyText1->SetForeColor(bag.ReadColor(key, Qt::black));
    else if (k == "font") MyText1->SetFont(bag.ReadFont(key, Vbc::DefaultFont()));
    else if (k == "backstyle") backStyle_ = short(bag.Read(key, 0).toInt());
    else if (k == "borderstyle") borderStyle_ = short(bag.Read(key, 0).toInt());
    else if (k == "automove") MyText1->SetAutoMove(bag.Read(key, 0).toInt());
    else if (k == "editcolor") MyText1->SetEditColor(bag.ReadColor(key, kDefaultEdit));
    else if (k == "hwnd") hWnd_ = bag.Read(key, 0).toInt();
    else if (k == "maxlength") MyText1->SetMaxlength(short(bag.Read(key, 0).toInt()));
    else if (k == "mousepointer") readMouse(bag);
    else if (k == "text") MyText1->SetText(bag.Read(key, QString()).toString());
    else if (k == "texttype") MyText1->SetTextType(bag.Read(key, 0).toInt());
    else if (k == "textval") { if (bag.Contains(key)) MyText1->SetTextVal(bag.Read(key, QString()).toString()); }
    else if (k == "passwordchar") MyText1->SetPasswordChar(bag.Read(key, QString()).toString());
    else if (k == "selstart") MyText1->SetSelStart(short(bag.Read(key, 0).toInt()));
    else if (k == "sellength") MyText1->SetSelLength(short(bag.Read(key, 0).toInt()));
    else if (k == "imemode") MyText1->SetIMEMode(bag.Read(key, 0).toInt());
}

void rTextFrame::writeShared(PropertyBag& bag, const QString& key) const
{
    // The defaults must stay equal to those in readShared, because a value equal to its default is
    // not stored. If the reader's BorderStyle default became 1 while this one stayed 0, a saved 0
    // would load as 1.
    const QString k = key.toLower();
    if (k == "backcolor") bag.Write(key, MyText1->BackColor(), QColor(Qt::white));
    else if (k == "forecolor") bag.Write(key, MyText1->ForeColor(), QColor(Qt::black));
    else if (k == "font") bag.Write(key, MyText1->Font(), Vbc::DefaultFont());
    else if (k == "backstyle") bag.Write(key, backStyle_, 0);
    else if (k == "borderstyle") bag.Write(key, borderStyle_, 0);
    else if (k == "automove") bag.Write(key, MyText1->AutoMove(), 0);
    else if (k == "editcolor") bag.Write(key, MyText1->EditColor(), kDefaultEdit);
    else if (k == "hwnd") bag.Write(key, hWnd_, 0);
    else if (k == "maxlength") bag.Write(key, MyText1->Maxlength(), 0);
    else if (k == "mousepointer") writeMouse(bag);
    else if (k == "text") bag.Write(key, MyText1->Text(), QString());
    else if (k == "texttype") bag.Write(key, MyText1->TextType(), 0);
    else if (k == "textval") bag.Write(key, MyText1->TextVal(), QString());
    else if (k == "passwordchar") bag.Write(key, MyText1->PasswordChar(), QString());
    else if (k == "selstart") bag.Write(key, MyText1->SelStart(), 0);
    else if (k == "sellength") bag.Write(key, MyText1->SelLength(), 0);
    else if (k == "imemode") bag.Write(key, MyText1->IMEMode(), 0);
}
