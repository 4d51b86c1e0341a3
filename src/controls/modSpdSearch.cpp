#include "controls/modSpdSearch.h"

#include "controls/MyText.h"
#include "controls/OwnControl.h"
#include "controls/rTextFrame.h"
#include "controls/VbCompat.h"
#include "shell/Outage.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shell/WindowReads.h"

#include <QApplication>

namespace modSpdSearch {

short gNameListOpen = 0;
short gNameListHoverIndex = 0;

namespace {

const bool kReset = modMain::AtReset([] { gNameListOpen = gNameListHoverIndex = 0; });

bool companyDbOpen() { return modMain::gCompanyDb && modMain::gCompanyDb->IsOpen(); }

} // namespace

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

    // told the company database is out of reach: no statement while its server does not answer
    if (TypingOutage::Told() && !companyDbOpen() && !TypingOutage::ServerAnswers()) {
        HideNameList(list); // the text stays as typed, no message
        return;
    }
    list.Clear();
    {
        // the box's change or key handler runs this: a message waits until the handler has returned
        HeldMessages held;
        const WindowReads::Lookup lookup; // fills no field: a pick reads its record
        Runner trap;
        modMain::gSqlText = query.sql;
        if (!trap.Open(modMain::gRs2, modMain::gCompanyDb, modMain::gSqlText, query.params)) {
            const QString& code = trap.LastCode();
            if (code == QLatin1String(DbError::kLostConnection) || code == QLatin1String(DbError::kConnectionClosed)) {
                // out of reach: told once; the next keys probe the server first
                TypingOutage::Tell(held);
                HideNameList(list);
            }
            return; // any other message is shown once the handler has returned
        }
        TypingOutage::End();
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

void BindTypeAhead(rTextFrame& box, ListBox& list, TypeAhead options)
{
    struct State {
        TypeAhead o;
        bool writing = false; // the pick's own write: no list refresh
    };
    auto st = std::make_shared<State>(State{std::move(options)});
    rTextFrame* b = &box;
    ListBox* l = &list;
    auto loading = [st] { return st->o.loading && st->o.loading(); };
    // Directly under the box: the offset of the box's container inside the form, plus its height.
    auto show = [b, l](const QString& text, const NameQuery& q) {
        QWidget* form = Vbc::FormOf(b);
        QWidget* parent = b->parentWidget();
        const QPoint at = form && parent && parent != form ? parent->mapTo(form, QPoint(0, 0)) : QPoint();
        ShowNameList(text, *b, *l, Vbc::Twips(at.x()), Vbc::Twips(at.y()) + b->Height(), b->Width(), q);
    };

    auto inside = [b](const QWidget* w) { return w && (w == b || b->isAncestorOf(w)); };
    box.Change = [st, b, loading, show] {
        if (st->writing || loading())
            return;
        const QString value = b->TextVal();
        if (st->o.changing)
            st->o.changing(value);
        if (value.isEmpty() && st->o.keepListWhenEmpty)
            return;
        // an emptied box of wholeListWhenEmpty: the whole list (an empty text would hide it)
        const bool whole = value.isEmpty() && st->o.wholeListWhenEmpty;
        show(whole ? QStringLiteral("ALLCOMP") : value, st->o.query(value, false));
    };
    box.KeyDown = [st, b, l](short& keyCode, short&) {
        const bool open = st->o.ownListOnly ? l->isVisible() : gNameListOpen != 0;
        if (!open) {
            if (keyCode == 13) {
                if (st->o.enter)
                    st->o.enter(keyCode);
                else
                    modMain::EnterKeyToTab(keyCode);
            }
            return;
        }
        QString picked;
        if (keyCode == 13 && l->ListIndex() < 0 && !st->o.firstRowWhenNone) {
            if (st->o.onlyRowElseEmpty) {
                st->writing = true;
                b->SetText(l->ListCount() == 1 ? l->List(0) : QString());
                st->writing = false;
            }
            picked = b->TextVal();
            HideNameList(*l);
            keyCode = 0;
        } else if (!NameListKeyDown(*l, keyCode, picked)) {
            return;
        } else {
            st->writing = true;
            b->SetText(picked);
            st->writing = false;
        }
        if (st->o.picked) {
            st->o.picked(b->TextVal());
        } else {
            short tab = 13;
            modMain::EnterKeyToTab(tab);
        }
    };
    box.MouseDown = [st, b, loading, show](short& button, short&, float&, float&) {
        const bool blank = st->o.anyButtonWhenBlank ? b->Text().trimmed().isEmpty() : b->TextVal().isEmpty();
        if (!st->o.wholeListOnClick || (button != 1 && !st->o.anyButtonWhenBlank) || !blank || loading())
            return;
        show(QStringLiteral("ALLCOMP"), st->o.query(QString(), true));
    };
    box.LostFocus = [l] { HideNameList(*l); };
    // The focus may also leave the box while its window is not the active one (the box then hears
    // no focus loss of its own): the list closes whenever the focus is somewhere else.
    QObject::connect(qApp, &QApplication::focusChanged, l, [l, inside](QWidget*, QWidget* now) {
        if (now && l->isVisible() && !inside(now))
            HideNameList(*l);
    });
    list.MouseMove = [l](short&, short&, float&, float& y) { NameListMouseMove(*l, y); };
    list.MouseDown = [b, l](short&, short&, float&, float&) {
        l->SetListIndex(gNameListHoverIndex);
        short keyCode = 13, shift = 0;
        if (b->KeyDown)
            b->KeyDown(keyCode, shift);
        HideNameList(*l);
    };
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
