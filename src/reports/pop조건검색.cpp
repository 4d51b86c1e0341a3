/*
 * Collects search terms for the dispatch list and turns them into extra SQL conditions. The table
 * in entries drives everything: the constructor makes one control per entry, BuildSearchCondition
 * turns the filled ones into clauses in gSearchCondition, and Sql later renders these for the
 * query. The typed texts are kept in gFindString, by position, so that the next dialog opens with
 * them. Both globals outlive the dialog and are emptied together on a reset.
 */
#include "reports/pop조건검색.h"

#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dispatch/pop배차일보.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace modMain {
SearchCondition gSearchCondition;
QStringList gFindString;
namespace {
void resetSearch()
{
    gSearchCondition.clear();
    gFindString.clear();
}
const bool kRegistered = AtReset(&resetSearch);
} // namespace
} // namespace modMain

using namespace modMain;
using Vb::Px;

// Each clause begins with " and ", so the result can only follow an existing where condition.
// Values are appended to params in placeholder order, so the caller must already have added those
// of the text before it. The column name goes into the SQL as it is and must come from the fixed
// table, never from typed text.
QString SearchCondition::Sql(QVariantList& params) const
{
    QString sql;
    for (const SearchClause& c : clauses) {
        if (c.exact) {
            sql += QStringLiteral(" and %1 = ?").arg(c.column);
        } else if (c.amount) {
            // trim_scale drops trailing zeros, so a stored 1500.00 is compared as 1500 and matches
            // what a user types.
            sql += QStringLiteral(" and trim_scale(%1)::text like ? escape '\\'").arg(c.column);
        } else {
            sql += QStringLiteral(" and %1 like ? escape '\\'").arg(c.column);
        }
        params << c.value;
    }
    return sql;
}

// Turns the user's wildcards into those of LIKE: * becomes % and ? becomes _. Characters special
// to LIKE are escaped first, so 50%* becomes 50\%%, which finds texts starting with "50%". Without
// a wildcard the whole value has to match.
QString pop조건검색::Pattern(const QString& typed)
{
    QString out;
    for (QChar ch : typed.trimmed()) {
        if (ch == '\\' || ch == '%' || ch == '_')
            out += '\\', out += ch;
        else if (ch == '*')
            out += '%';
        else if (ch == '?')
            out += '_';
        else
            out += ch;
    }
    return out;
}

pop조건검색::pop조건검색(QWidget* parent) : QDialog(parent)
{
    gSuppressResize = -1;
    setWindowTitle(QStringLiteral("조건검색"));
    setFont(Vbc::Font("굴림", 9));
    setFixedSize(Px(7320), Px(9510));

    // Saved order (gFindString) with the clause order of the condition.
    entries = {
        {"매출처", "매출업체", 0, 1},   {"매입처", "매입업체", 0, 2},   {"차량번호", "매입차량", 0, 3},
        {"상차지", "상차지", 0, 4},     {"하차지", "하차지", 0, 5},     {"인수증", "인수증", 2, 6},
        {"차량톤수", "차량톤수", 0, 7}, {"차종", "차종", 0, 8},         {"중량", "중량", 0, 9},
        {"길이", "길이", 0, 10},        {"품목", "품목", 0, 11},        {"비고", "차량번호", 0, 12},
        {"차량연락처", "차량연락처", 0, 13}, {"매출금액", "매출금액", 1, 14}, {"매입금액", "매입금액", 1, 15},
        {"착불금", "선,착불액", 1, 16}, {"수수료", "수수료", 1, 17},     {"보관료", "보관료", 1, 18},
        {"입력자", "입력자", 0, 19},    {"입금일", "입금일", 2, 20},     {"출금일", "출금일", 2, 21},
        {"입금액", "입금액", 1, 22},    {"출금액", "출금액", 1, 22},     {"메모", "비고1", 0, 23},
        {"예금주", "은행", 0, 24},      {"은행명", "비고2", 0, 25},      {"계좌번호", "계좌번호", 0, 26},
        {"예금주2", "예금주", 0, 29},   {"상차일자", "상차일자", 2, 27}, {"하차일자", "하차일자", 2, 28},
    };

    // Slots 1 and 2 get no button and stay null, so code that walks the list has to test for that.
    버튼배열.resize(4);
    버튼배열[0] = new rButton(this);
    버튼배열[0]->SetCaption(QStringLiteral("찾기"));
    버튼배열[0]->Move(120, 120, 945, 500);
    버튼배열[0]->Click = [this] { BuildSearchCondition(); };
    버튼배열[3] = new rButton(this);
    버튼배열[3]->SetCaption(QStringLiteral("닫기"));
    버튼배열[3]->Move(1110, 120, 945, 500);
    버튼배열[3]->Click = [this] {
        // Set before reject, so the flag is in place when the caller resumes.
        gPopupCancelled = -1;
        reject();
    };
    auto* hint = new QLabel(QStringLiteral("? : 한글자, * : 모든글자"), this);
    hint->setGeometry(Px(4200), Px(240), Px(3000), Px(300));

    // Three framed panels of label and entry pairs.
    struct Row {
        const char* left;
        const char* right;
    };
    // Apart from 날짜 and 실적신고, each name must be a column in entries, because the pointer from Find
    // is used unchecked. Each entry must also appear here once, or it ends up with no control and
    // the build, save and load steps fail on a null pointer.
    const std::vector<std::vector<Row>> panels = {
        {{"날짜", "차량톤수"}, {"매출처", "차종"}, {"매입처", "중량"}, {"차량번호", "길이"}, {"상차지", "품목"},
         {"하차지", "비고"}, {"인수증", "차량연락처"}},
        {{"매출금액", "매입금액"}, {"착불금", "수수료"}, {"입력자", "보관료"}},
        {{"입금일", "출금일"}, {"입금액", "출금액"}, {"메모", "예금주"}, {"은행명", "계좌번호"}, {"상차일자", "예금주2"},
         {"하차일자", "실적신고"}},
    };
    double top = 780;
    for (const auto& rows : panels) {
        auto* panel = new QFrame(this);
        panel->setFrameShape(QFrame::StyledPanel);
        // Seven rows give 7 * 450 + 120 = 3270, so the second panel starts at 780 + 3270 + 90 =
        // 4140. A further row also needs a taller dialog, whose size is fixed.
        const double height = rows.size() * 450 + 120;
        panel->setGeometry(Px(120), Px(top), Px(7080), Px(height));
        SSPanel4 << panel;
        double y = 60;
        for (const Row& row : rows) {
            for (int side = 0; side < 2; ++side) {
                const QString column = QString::fromUtf8(side == 0 ? row.left : row.right);
                const double x = side == 0 ? 60 : 3540;
                auto* label = new rLabel(panel);
                label->Move(x, y, 1100, 390);
                if (column == QStringLiteral("날짜")) {
                    label->SetCaption(QStringLiteral("날짜"));
                    auto* off = new rTextBox(panel);
                    off->Move(x + 1160, y, 2200, 390);
                    off->SetEnabled(false);
                    continue;
                }
                if (column == QStringLiteral("실적신고")) {
                    label->SetCaption(QStringLiteral("실적신고"));
                    실적신고[0] = new QCheckBox(QStringLiteral("운송"), panel);
                    실적신고[0]->setGeometry(Px(x + 1160), Px(y), Px(1000), Px(390));
                    실적신고[1] = new QCheckBox(QStringLiteral("위탁"), panel);
                    실적신고[1]->setGeometry(Px(x + 2200), Px(y), Px(1000), Px(390));
                    continue;
                }
                Entry* e = Find(column);
                label->SetCaption(QString::fromUtf8(e->label));
                // Kind 2 gets a date picker, 1 an amount box and 0 a text box. An entry has either
                // date or box, never both; saving and loading tell them apart by date alone.
                if (e->kind == 2) {
                    e->date = new rDatePicker(panel);
                    e->date->setGeometry(Px(x + 1160), Px(y), Px(2200), Px(390));
                } else {
                    e->box = new rTextBox(panel);
                    e->box->Move(x + 1160, y, 2200, 390);
                    if (e->kind == 1)
                        e->box->SetTextType(5);
                }
            }
            y += 450;
        }
        top += height + 90;
    }
    for (const char* c : {"매출처", "매입처", "차량번호", "품목"})
        Find(QString::fromUtf8(c))->box->SetAutoMove(1);
    for (const char* c : {"차량톤수", "차종"})
        Find(QString::fromUtf8(c))->box->SetIMEMode(10);

    // Pickers start without a date (ticking one starts at today).
    for (Entry& e : entries)
        if (e.date)
            e.date->SetNoDate(modMain::Today());
    // Has to come last: it writes into the controls made above and would be undone by the clearing
    // of the pickers.
    load_findString();
}

// Returns null for an unknown column. The pointer leads into entries, so the table must not change
// while it is in use.
pop조건검색::Entry* pop조건검색::Find(const QString& column)
{
    for (Entry& e : entries)
        if (column == QString::fromUtf8(e.column))
            return &e;
    return nullptr;
}

void pop조건검색::BuildSearchCondition()
{
    gSearchCondition.clear();
    std::vector<const Entry*> order;
    for (const Entry& e : entries)
        order.push_back(&e);
    // Sorts pointers, because the order of entries itself fixes the positions in gFindString. The
    // sort is stable so that 입금액 and 출금액, which share clause number 22, keep their table order.
    std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->clause < b->clause; });
    for (const Entry* e : order) {
        const QString column = QString::fromUtf8(e->column);
        // A date is compared for equality with its yyyy-MM-dd text; a picker without a date adds
        // no clause.
        if (e->kind == 2) {
            if (e->date->HasDate())
                gSearchCondition.clauses.push_back(
                    {column, true, false, e->date->Date().toString(QStringLiteral("yyyy-MM-dd"))});
        } else if (e->kind == 1) {
            // Thousands separators go, so 1,500 is searched as 1500. An amount that evaluates to
            // 0, as an empty box does, adds no clause.
            QString text = e->box->Text();
            text.remove(',');
            if (Vb::Val(e->box->TextVal()) != 0)
                gSearchCondition.clauses.push_back({column, false, true, Pattern(text)});
        } else if (!e->box->TextVal().isEmpty()) {
            gSearchCondition.clauses.push_back({column, false, false, Pattern(e->box->Text())});
        }
    }
    // Texts are saved on this path alone, so closing the dialog keeps those of the last search.
    save_findString();
    accept();
}

// Writes one text per entry, an empty one for a picker without a date, so that the index in the
// list equals the index in entries.
void pop조건검색::save_findString()
{
    QStringList kept;
    for (const Entry& e : entries) {
        if (e.date)
            kept << (e.date->HasDate() ? e.date->Date().toString(QStringLiteral("yyyy-MM-dd")) : QString());
        else
            kept << e.box->Text().trimmed();
    }
    gFindString = kept;
}

void pop조건검색::load_findString()
{
    // A list of another length, such as the empty one after a reset, cannot be matched by
    // position, and the fields stay blank.
    if (gFindString.size() != int(entries.size()))
        return;
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString& field = gFindString[int(i)];
        Entry& e = entries[i];
        if (e.date) {
            const QDate d = QDate::fromString(field, QStringLiteral("yyyy-MM-dd"));
            // The empty text of an unset picker ends up here and leaves it without a date.
            if (field.size() < 5 || !d.isValid())
                e.date->SetNoDate(modMain::Today());
            else
                e.date->SetDate(d);
        } else {
            e.box->SetText(field);
        }
    }
}

void pop조건검색::keyPressEvent(QKeyEvent* e)
{
    // QDialog would reject on Escape without setting gPopupCancelled, so the key is consumed and
    // the dialog stays open.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
