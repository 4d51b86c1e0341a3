/*
 * Runs a drop-down field whose list is a child widget inside the control's own area, not a popup
 * window. Gaining focus in the edit or clicking the arrow shows the list; a choice copies the
 * text, moves the focus to a tiny helper edit and passes Enter on. pickFlag_ keeps the edit from
 * reopening the list during that hand-over. Every show or hide of the list must be followed by
 * updateMask, which decides how much of the control can be seen and clicked.
 */
#include "controls/rComboBox.h"

#include "shell/modMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

// Drives both loading and storing. The order matters: ReadProperties sets normalBack_ when it
// reaches "PasswordChar", after "BackColor" has been handled.
const char* const kKeys[] = {"BackColor", "ForeColor", "Enabled", "Font", "BackStyle", "BorderStyle",
                             "AutoMove", "EditColor", "hWnd", "Maxlength", "MouseIcon", "MousePointer",
                             "Text", "TextType", "TextVal", "PasswordChar", "SelStart", "SelLength",
                             "IMEMode", "Alignment"};

// 9 x 9 grey with a black triangle pointing down (rows of 7, 5, 3 and 1 pixels on rows 4 to 7).
QPixmap arrowPicture()
{
    QImage img(9, 9, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192));
    for (int row = 0; row < 4; ++row)
        for (int x = 1 + row; x <= 7 - row; ++x)
            img.setPixel(x, 3 + row, qRgb(0, 0, 0));
    return QPixmap::fromImage(img);
}

// In twips. The list starts 10 below the strip (355 against 345).
constexpr double kStrip = 345, kListTop = 355, kListHeight = 2055, kArrow = 255;

} // namespace

rComboBox::rComboBox(QWidget* parent)
    : rTextFrame(parent), List1(new ListBox(this)), cmdArrow(new QToolButton(this)), Text1(new QLineEdit(this))
{
    List1->setObjectName("List1");
    List1->setFont(Vbc::Font("굴림", 11.25));
    List1->SetItemHeight(20);
    List1->resize(100, Vbc::Px(kListHeight));
    // Hidden explicitly, otherwise Qt would show the list together with the control.
    List1->hide();
    cmdArrow->setObjectName("cmdArrow");
    cmdArrow->setIcon(arrowPicture());
    cmdArrow->setIconSize(QSize(9, 9));
    cmdArrow->setCursor(Qt::PointingHandCursor);
    cmdArrow->setFocusPolicy(Qt::StrongFocus);
    cmdArrow->setStyleSheet("QToolButton { background: rgb(192,192,192); border: 1px outset rgb(160,160,160); }");
    Text1->setObjectName("Text1");
    // One pixel at the bottom of the stack: practically unseen, yet not hidden, because a hidden
    // widget cannot take the focus.
    Text1->setGeometry(0, 0, 1, 1);
    Text1->setFrame(false);
    Text1->lower();
    // Text1 comes last in the chain, so a tab step from it leaves the control.
    setTabOrder(MyText1, cmdArrow);
    setTabOrder(cmdArrow, List1);
    setTabOrder(List1, Text1);
    watchFocus(List1);
    watchFocus(cmdArrow);
    watchFocus(Text1);

    // The edit's focus gain opens the list once the edit has settled into the focus.
    MyText1->GotFocus = [this] {
        if (!pickFlag_)
            openList();
    };
    List1->Click = [this] { if (Click) Click(); };
    List1->KeyDown = [this](short& keyCode, short&) {
        if (keyCode == 13) {
            keyCode = 0;
            pick();
        } else if (keyCode == 27) {
            keyCode = 0; // Esc: no effect, the list stays open
        }
    };
    List1->MouseUp = [this](short&, short&, float&, float&) { pick(); };
    connect(cmdArrow, &QToolButton::clicked, this, [this] {
        // Losing the focus to the arrow does not hide the list, so this still tells the state from
        // before the click.
        if (ListVisible()) {
            closePanel();
        } else {
            MyText1->SetBackColor(MyText1->EditColor());
            setFrameColor(MyText1->EditColor());
            List1->show();
            updateMask();
            raise();
            List1->setFocus(Qt::OtherFocusReason);
        }
        if (GetFocus)
            GetFocus();
    });
    // The height of 10 is only a placeholder; layout replaces it.
    resize(Vbc::Px(1215), 10);
    layoutNow();
    // An empty bag gives every property its default through the same path as loading.
    ReadProperties(PropertyBag());
}

QRect rComboBox::stripRect() const { return QRect(0, 0, width(), Vbc::Px(kStrip)); }

void rComboBox::layout()
{
    // The resize below can re-enter through resizeEvent; the flag stops a second layout inside
    // this one.
    inLayout_ = true;
    layoutStrip();
    MyText1->SetDisableColor(QColor(255, 235, 255));
    const QRect s = stripRect();
    const int arrowW = Vbc::Px(kArrow), inset = Vbc::Px(60);
    // QRect::right() is left + width - 1, hence the + 1. At 15 twips to the pixel and a width of
    // 81, x is 80 + 1 - 17 - 4 = 60 and the height is 23 - 8 = 15.
    cmdArrow->setGeometry(s.right() + 1 - arrowW - inset, s.top() + inset, arrowW, std::max(0, s.height() - 2 * inset));
    cmdArrow->raise();
    List1->setGeometry(s.left(), Vbc::Px(kListTop), s.width(), List1->height());
    List1->raise();
    SetListItemHeight(List1, 20);
    // The list's own height decides the control's: 2055 + 355 = 2410 twips for the initial list.
    const int wanted = Vbc::Px(Vbc::Twips(List1->height()) + kListTop);
    if (height() != wanted)
        resize(width(), wanted);
    updateMask();
    inLayout_ = false;
}

void rComboBox::resizeEvent(QResizeEvent* e)
{
    rTextFrame::resizeEvent(e);
    if (!inLayout_)
        layout();
}

void rComboBox::updateMask()
{
    if (ListVisible())
        clearMask();
    else
        setMask(QRegion(stripRect().adjusted(0, 0, 2, 2)));
}

void rComboBox::SetListItemHeight(QObject* control, qint32 height)
{
    // Only the low 16 bits count: 0x10014 gives 20, and -1 gives 65535.
    const int h = int(quint16(height & 0xFFFF));
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        if (auto* box = dynamic_cast<ListBox*>(list))
            box->SetItemHeight(h);
        list->update();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // This replaces any style sheet the combo box already had.
        combo->setStyleSheet(QString("QComboBox QAbstractItemView::item { min-height: %1px; }").arg(h));
        combo->update();
    }
}

void rComboBox::openList()
{
    const QColor edit = MyText1->EditColor();
    MyText1->SetEnableColor(edit);
    MyText1->SetBackColor(edit);
    setFrameColor(edit);
    // The list must be shown before it can take the focus, and raise() lifts the control above
    // siblings that the list overlaps.
    List1->show();
    updateMask();
    raise();
    List1->setFocus(Qt::OtherFocusReason);
}

void rComboBox::pick()
{
    // Set before the focus moves; partFocusIn or partFocusOut clears it once Text1 is reached or
    // the list is left.
    pickFlag_ = true;
    MyText1->SetText(List1->Text());
    // Moved before the list is hidden, since Qt picks a new focus widget itself when the focused
    // one is hidden.
    Text1->setFocus(Qt::OtherFocusReason);
    List1->hide();
    updateMask();
    // EnterKeyToTab gets a variable of its own here, as there is no key event to pass on.
    short keyCode = 13;
    modMain::EnterKeyToTab(keyCode);
}

void rComboBox::closePanel()
{
    // Text and the list's selection stay as they are; only visibility and colours change.
    List1->hide();
    updateMask();
    setFrameColor(normalBack_);
    MyText1->SetBackColor(normalBack_);
}

void rComboBox::partFocusIn(QWidget* part)
{
    if (part == Text1)
        pickFlag_ = false;
}

void rComboBox::partFocusOut(QWidget* part)
{
    if (part == List1)
        pickFlag_ = false;
}

void rComboBox::AddItem(const QString& item, int index) { List1->AddItem(item, index); }
void rComboBox::Clear() { List1->Clear(); }
void rComboBox::SetListIndex(short index) { List1->SetListIndex(index); }
void rComboBox::SetEnabled(bool v) { enabled_ = v; changed("Enabled"); }
void rComboBox::SetAlignment(qint32 v) { alignment_ = v; changed("Alignment"); }

void rComboBox::ReadProperties(const PropertyBag& bag)
{
    for (const char* key : kKeys) {
        const QString k = key;
        if (k == "Enabled")
            enabled_ = bag.Read(k, false).toBool();
        else if (k == "Alignment")
            alignment_ = bag.Read(k, 0).toInt();
        else
            readShared(bag, k);
        if (k == "PasswordChar")
            normalBack_ = bag.ReadColor("BackColor", Qt::white);
    }
    // Runs after all keys, so the parts are placed with the loaded values.
    layout();
}

void rComboBox::WriteProperties(PropertyBag& bag) const
{
    for (const char* key : kKeys) {
        const QString k = key;
        if (k == "Enabled")
            bag.Write(k, enabled_, false);
        else if (k == "Alignment")
            bag.Write(k, alignment_, 0);
        else
            writeShared(bag, k);
    }
}
