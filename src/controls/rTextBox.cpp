/*
 * Completes the shared text frame into an entry field: it adds Click, the lock, disable and date
 * divider settings, and the frame colours on focus. Loading and saving walk one key table through
 * readShared and writeShared, then handle the five extra keys directly. normalBack_, taken from
 * the bag while loading, is the colour that focus out restores.
 */
#include "controls/rTextBox.h"

namespace {

// The order matters when loading: Text and TextType come before TextVal, which can replace the
// text, and the selection comes after the text it applies to.
const char* const kKeys[] = {"BackColor", "ForeColor", "Font", "BackStyle", "BorderStyle", "AutoMove",
                             "EditColor", "hWnd", "Maxlength", "MouseIcon", "MousePointer", "Text",
                             "TextType", "TextVal", "PasswordChar", "SelStart", "SelLength", "IMEMode"};

} // namespace

rTextBox::rTextBox(QWidget* parent) : rTextFrame(parent)
{
    MyText1->Click = [this] { if (Click) Click(); };
    resize(Vbc::Px(1215), Vbc::Px(345));
    layoutNow();
    // An empty bag puts the defaults in place, among them white for normalBack_, so focus out has
    // a colour even if no stored properties are ever loaded.
    ReadProperties(PropertyBag());
}

void rTextBox::SetLocked(bool v) { MyText1->SetLocked(v); changed("Locked"); }
void rTextBox::SetEnabled(bool v) { MyText1->SetEnabled(v); changed("Enabled"); }
void rTextBox::SetLockColor(const QColor& c) { MyText1->SetLockColor(c); changed("LockColor"); }
void rTextBox::SetDisableColor(const QColor& c) { MyText1->SetDisableColor(c); changed("DisableColor"); }
void rTextBox::SetDateDevider(int v) { MyText1->SetDateDevider(v); changed("DateDevider"); }

void rTextBox::ReadProperties(const PropertyBag& bag)
{
    // the order of the stored layout: ... PasswordChar, the normal back colour, SelStart ...
    for (const char* key : kKeys) {
        readShared(bag, key);
        if (QString(key) == "PasswordChar")
            normalBack_ = bag.ReadColor("BackColor", Qt::white);
    }
    MyText1->SetLocked(bag.Read("Locked", false).toBool());
    MyText1->SetEnabled(bag.Read("Enabled", true).toBool());
    MyText1->SetLockColor(bag.ReadColor("LockColor", QColor(224, 224, 224)));
    MyText1->SetDisableColor(bag.ReadColor("DisableColor", QColor(192, 192, 192)));
    MyText1->SetDateDevider(bag.Read("DateDevider", 0).toInt());
    // Comes last because it colours the frame from the edit's back colour.
    layoutStrip();
}

void rTextBox::WriteProperties(PropertyBag& bag) const
{
    for (const char* key : kKeys)
        writeShared(bag, key);
    bag.Write("Locked", MyText1->Locked(), false);
    bag.Write("Enabled", MyText1->Enabled(), true);
    bag.Write("LockColor", MyText1->LockColor(), QColor(224, 224, 224));
    bag.Write("DisableColor", MyText1->DisableColor(), QColor(192, 192, 192));
    bag.Write("DateDevider", MyText1->DateDevider(), 0);
}

void rTextBox::resizeEvent(QResizeEvent* e)
{
    rTextFrame::resizeEvent(e);
    layoutStrip();
}

void rTextBox::partFocusIn(QWidget*) { setFrameColor(MyText1->EditColor()); }

void rTextBox::partFocusOut(QWidget*)
{
    setFrameColor(normalBack_);
    MyText1->SetBackColor(normalBack_);
}
