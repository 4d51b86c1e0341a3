#include "controls/modSpdSearch.h"

#include "controls/MyText.h"
#include "controls/OwnControl.h"
#include "controls/VbCompat.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

namespace modSpdSearch {

short gNameListOpen = 0;
short gNameListHoverIndex = 0;

namespace {
constexpr double kRowTwips = 210;
constexpr int kMaxRows = 7;

double boxLeft(const QWidget& box)
{
    if (auto* own = dynamic_cast<const OwnControl*>(&box))
        return own->Left();
    return Vbc::Twips(box.x());
}

double boxTop(const QWidget& box)
{
    if (auto* own = dynamic_cast<const OwnControl*>(&box))
        return own->Top();
    return Vbc::Twips(box.y());
}
} // namespace

QString LikeContains(const QString& typed)
{
    QString t = typed;
    t.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
    return "%" + t + "%";
}

void HideNameList(ListBox& list)
{
    list.hide();
    gNameListOpen = 0;
}

void ShowNameList(const QString& text, QWidget& box, ListBox& list, double left, double top, double width,
                  const NameQuery& query)
{
    if (text.isEmpty()) {
        HideNameList(list);
        return;
    }
    // a lone Hangul consonant or vowel (ㄱ..ㅣ) while a syllable is being composed: wait
    const char16_t first = text.at(0).unicode();
    if (first >= 0x3131 && first <= 0x3163)
        return;

    list.Clear();
    {
        DataTrap trap;
        modMain::gSqlText = query.sql;
        if (!trap.Open(modMain::gRs2, modMain::gCompanyDb, modMain::gSqlText, query.params))
            return;
        if (modMain::gRs2) {
            for (; !modMain::gRs2->Eof(); modMain::gRs2->MoveNext())
                list.AddItem(modMain::gRs2->Text("vName"));
            modMain::gRs2->Close();
        }
    }
    if (list.ListCount() == 0) {
        HideNameList(list);
        return;
    }
    const double height = list.ListCount() > kMaxRows ? kMaxRows * kRowTwips : list.ListCount() * kRowTwips;

    QWidget* form = Vbc::FormOf(&box);
    const QPoint origin = form ? form->mapToGlobal(QPoint(0, 0)) : QPoint();
    const int x = origin.x() + Vbc::Px(boxLeft(box) + left);
    const int y = origin.y() + Vbc::Px(boxTop(box) + top);

    if (!list.property("velquenFloating").toBool()) {
        // a window of its own from now on, deleted with its form
        QWidget* owner = form ? form : box.window();
        list.setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                    Qt::WindowDoesNotAcceptFocus);
        list.setAttribute(Qt::WA_ShowWithoutActivating);
        list.setFocusPolicy(Qt::NoFocus);
        list.setProperty("velquenFloating", true);
        QObject::connect(owner, &QObject::destroyed, &list, [&list] { list.deleteLater(); });
    }
    list.setGeometry(x, y, std::max(1, Vbc::Px(width)), std::max(1, Vbc::Px(height)));
    list.SetListIndex(-1);
    list.show();
    gNameListOpen = -1;
}

short MinInt(short a, short b) { return b < a ? b : a; }

short NameListIndexAtY(ListBox& list, float y)
{
    const int h = std::max(1, int(short(list.ItemHeight())));
    const auto row = Vb::CLng(double(y) / Vbc::kTwipsPerPixel) / h;
    const short index = short(row + list.TopIndex());
    return MinInt(index, short(list.ListCount() - 1));
}

bool NameListKeyDown(ListBox& list, short& keyCode, QString& picked)
{
    if (list.isHidden() && gNameListOpen == 0)
        return false;
    switch (keyCode) {
    case 40:
        keyCode = 0;
        if (list.ListIndex() < list.ListCount() - 1)
            list.SetListIndex(list.ListIndex() + 1);
        return false;
    case 38:
        keyCode = 0;
        if (list.ListIndex() > 0)
            list.SetListIndex(list.ListIndex() - 1);
        return false;
    case 13: {
        int index = list.ListIndex();
        if (index < 0 && list.ListCount() > 0)
            index = 0;
        picked = list.List(index);
        HideNameList(list);
        keyCode = 0;
        return true;
    }
    case 27:
        keyCode = 0;
        HideNameList(list);
        return false;
    default: return false;
    }
}

void NameListMouseMove(ListBox& list, float y)
{
    list.SetListIndex(NameListIndexAtY(list, y));
    gNameListHoverIndex = short(list.ListIndex());
}

} // namespace modSpdSearch

namespace modIME {

void SetImeHangul(QWidget* control)
{
    if (!control)
        return;
    if (auto* edit = dynamic_cast<MyText*>(control)) {
        edit->SetIMEMode(10);
        return;
    }
    control->setAttribute(Qt::WA_InputMethodEnabled, true);
    control->setInputMethodHints(control->inputMethodHints() & ~(Qt::ImhLatinOnly | Qt::ImhPreferLatin));
}

} // namespace modIME
