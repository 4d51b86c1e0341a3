#pragma once
// pop조건검색 "조건검색": narrows every later transport history query by up to 30 dispatch fields.
// "찾기" turns the filled entries into gSearchCondition, a list of clauses over fixed columns of
// vw_배차일보 whose values are always bound (never SQL text), keeps the entries in gFindString for the
// next opening and closes; "닫기" sets gPopupCancelled to -1 and closes.
//
// Text and amount entries match as LIKE patterns in which "*" is any run of characters and "?" one
// character (a typed "%", "_" or "\" matches itself); amounts match the number's text (5500 matches
// 5500.00). Date entries match one day exactly.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <vector>

class QCheckBox;
class QFrame;
class QKeyEvent;
class rButton;
class rDatePicker;
class rLabel;
class rTextBox;

struct SearchClause {
    QString column;  // a column of the catalogue
    bool exact;      // date: equals; else LIKE
    bool amount;     // compared as the number's text
    QString value;   // the bound pattern or date
};

class SearchCondition {
public:
    std::vector<SearchClause> clauses;
    bool isEmpty() const { return clauses.empty(); }
    void clear() { clauses.clear(); }
    // " and ..." for each clause, its values appended to params; empty when there is none.
    QString Sql(QVariantList& params) const;
};

namespace modMain {
// One condition and one set of kept entries for the whole program.
extern SearchCondition gSearchCondition;
extern QStringList gFindString; // the 30 entries of the last "찾기", empty before the first
} // namespace modMain

class pop조건검색 : public QDialog {
public:
    explicit pop조건검색(QWidget* parent = nullptr);

    // The pattern of a typed text: trimmed, LIKE characters escaped, "*" -> "%", "?" -> "_".
    static QString Pattern(const QString& typed);

    void BuildSearchCondition();
    void save_findString();
    void load_findString();

    // Entries by saved field 0..29; a field is either a text box or a date picker.
    struct Entry {
        const char* column;
        const char* label;
        int kind; // 0 text, 1 amount, 2 date
        int clause;
        rTextBox* box = nullptr;
        rDatePicker* date = nullptr;
    };
    std::vector<Entry> entries;
    QVector<rButton*> 버튼배열; // 0 "찾기", 3 "닫기"
    QCheckBox* 실적신고[2] = {nullptr, nullptr};
    QVector<QFrame*> SSPanel4;

    Entry* Find(const QString& column);

protected:
    // No keys of its own: Esc does not close it (only its buttons and its close box do).
    void keyPressEvent(QKeyEvent* e) override;
};
