/*
 * Provides the data behind address labels: constant field tables, texts for the settings file,
 * handle positions and records from the database. A list selection becomes rows, then keys, and
 * the keys go to ClientRecords or VehicleRecords, which share Load and differ in their query and
 * in how a row becomes a record. The tables are indexed by the Field values, so their rows must
 * keep that order.
 */
#include "documents/DmLabelModel.h"

#include "controls/Spread.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/modMain.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <cmath>
#include <set>

namespace DmLabel {

const FieldInfo& Info(int field)
{
    static const FieldInfo fields[kFields] = {
        {"라벨주소", "주소인쇄", "주소", "주소 기입란", "서울특별시 마포구 아현동 100번지"},
        {"라벨회사", "회사명인쇄", "회사명", "회사명(전화번호) 기입란", "연습거래처"},
        {"라벨수취인", "수취인인쇄", "수취인", "받는사람 이름", "홍길동"},
        {"라벨우편번호", "우편번호인쇄", "우편번호", "우편번호", "100-101"},
        {"라벨존칭", "존칭인쇄", "존칭", "귀하", "귀하"},
    };
    // The index is not checked: callers must pass 0 to kFields - 1.
    return fields[field];
}

const std::vector<int>& SwitchOrder()
{
    static const std::vector<int> order = {Address, Company, Recipient, Title, Postal};
    return order;
}

FieldLayout InitialLayout(int field)
{
    struct Row {
        float l, t, w, h;
        const char* font;
        double size;
        bool bold;
        int align;
    };
    // Left, top, width and height are in twips, the font size in points. Styles not listed keep
    // the LabelFont defaults.
    static const Row rows[kFields] = {
        {195, 135, 5175, 495, "굴림체", 9.75, true, kAlignLeft},
        {1260, 705, 3615, 375, "굴림체", 9, false, kAlignRight},
        {1860, 1140, 2295, 375, "궁서체", 11.25, true, kAlignRight},
        {195, 1695, 2055, 375, "굴림체", 11.25, true, kAlignLeft},
        {4335, 1140, 975, 375, "굴림체", 11.25, true, kAlignLeft},
    };
    const Row& r = rows[field];
    FieldLayout f;
    f.left = r.l;
    f.top = r.t;
    f.width = r.w;
    f.height = r.h;
    f.font.name = QString::fromUtf8(r.font);
    f.font.size = r.size;
    f.font.bold = r.bold;
    f.align = r.align;
    return f;
}

QString NumberText(float value)
{
    // Also catches negative zero, which would otherwise come out as "-0".
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(double(value), 'g', 7);
    if (s.contains('e', Qt::CaseInsensitive)) {
        // Rewrites exponent forms with enough decimals for seven significant digits: 0.00001234
        // has exponent -5, so 6 + 5 = 11 decimals, trimmed to "0.00001234". 12345678 gives -1,
        // clamped to 0, and prints whole.
        const int decimals = std::clamp(6 - int(std::floor(std::log10(std::fabs(double(value))))), 0, 45);
        s = QString::number(double(value), 'f', decimals);
        // Without a decimal point the trailing zeros belong to the number and must stay.
        if (s.contains('.')) {
            while (s.endsWith('0'))
                s.chop(1);
            if (s.endsWith('.'))
                s.chop(1);
        }
    }
    return s;
}

QString SizeText(double points)
{
    // Four decimals are written and then trimmed: 11.25 goes through "11.2500", and 9 through
    // "9.0000" and "9.". A tiny negative size rounds to "-0", which the last line turns into "0".
    QString s = QString::number(std::round(points * 10000.0) / 10000.0, 'f', 4);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

QString TrueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

bool IsTrue(const QString& text) { return text.trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0; }

void HandlePlace(int index, float left, float top, float width, float height, float w, float h, float& x, float& y)
{
    // A 70-twip handle placed 90 before an edge leaves a gap of 20; on the far side the gap is 15.
    // Handles 0 to 2 run down the left side, 3 and 4 are top and bottom centre, 5 to 7 run down
    // the right. With left 195 and width 5175, the right ones start at 5385.
    const float before = -90, after = 15;
    switch (index) {
    case 0: x = left + before; y = top + before; break;
    case 1: x = left + before; y = top + height / 2 - h / 2; break;
    case 2: x = left + before; y = top + height + after; break;
    case 3: x = left + width / 2 - w / 2; y = top + before; break;
    case 4: x = left + width / 2 - w / 2; y = top + height + after; break;
    case 5: x = left + width + after; y = top + before; break;
    case 6: x = left + width + after; y = top + height / 2 - h / 2; break;
    default: x = left + width + after; y = top + height + after; break;
    }
}

std::vector<int> SelectedRows(const Spread& list)
{
    // The set merges overlapping blocks and puts the rows in ascending order.
    std::set<int> rows;
    const int maxRows = list.MaxRows();
    for (int i = 0; i < list.SelectionCount(); ++i) {
        int c = 0, r = 0, c2 = 0, r2 = 0;
        if (!list.GetSelection(i, c, r, c2, r2))
            continue;
        if (r < 1 && r2 < 1) { // whole columns: every row
            r = 1;
            r2 = maxRows;
        }
        if (r > r2)
            std::swap(r, r2);
        // Clamping drops the header: a block from row 0 to 3 gives rows 1, 2 and 3.
        for (int row = std::max(r, 1); row <= std::min(r2, maxRows); ++row)
            rows.insert(row);
    }
    return {rows.begin(), rows.end()};
}

QStringList SelectedKeys(const Spread& list)
{
    QStringList keys;
    for (int row : SelectedRows(list))
        keys << list.CellTag(1, row).trimmed();
    return keys;
}

namespace {

// The keys as one bound array value.
QString ArrayLiteral(const QStringList& keys)
{
    QStringList quoted;
    for (QString k : keys) {
        // Backslashes are doubled first; the other order would double the ones added before
        // quotes. Quoting each key keeps commas and braces inside it from splitting the array.
        k.replace('\\', QStringLiteral("\\\\")).replace('"', QStringLiteral("\\\""));
        quoted << '"' + k + '"';
    }
    return '{' + quoted.join(',') + '}';
}

bool Load(const QString& sql, const QStringList& keys, QVector<DmLabelRecord>& out,
          const std::function<DmLabelRecord(const ColumnResult&, int)>& recordOf)
{
    // Cleared first, so a failed statement leaves no old records behind. No keys counts as success
    // without a database call.
    out.clear();
    if (keys.isEmpty())
        return true;
    ColumnResult rows;
    Runner run;
    if (!run.Run(modMain::gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, {ArrayLiteral(keys)}); }))
        return false;
    QHash<QString, DmLabelRecord> byKey;
    // Column 0 of the query must be the key. If two rows share a key, the later one wins.
    for (int r = 0; r < rows.RowCount(); ++r)
        byKey.insert(rows.Text(r, 0).trimmed(), recordOf(rows, r));
    // Walks the keys, not the rows, so a key given twice yields two labels.
    for (const QString& k : keys)
        out << byKey.value(k);
    return true;
}

QString Or(const QString& first, const QString& second) { return first.trimmed().isEmpty() ? second.trimmed() : first.trimmed(); }

} // namespace

bool ClientRecords(const QStringList& names, QVector<DmLabelRecord>& out)
{
    return Load(QStringLiteral("select 거래처명, 담당자명, 대표자명, 사업장우편번호, 사업장주소1, 사업장주소2"
                               " from 거래처정보 where 거래처명 = any(?::text[])"),
                names, out, [](const ColumnResult& r, int row) {
                    DmLabelRecord rec;
                    rec.company = r.Text(row, 0).trimmed();
                    rec.recipient = Or(r.Text(row, 1), r.Text(row, 2));
                    rec.postal = r.Text(row, 3).trimmed();
                    rec.addressFirst = r.Text(row, 4).trimmed();
                    // The joining blank remains even when both parts are empty, so the first part
                    // is kept separately for blank tests.
                    rec.address = rec.addressFirst + ' ' + r.Text(row, 5).trimmed();
                    return rec;
                });
}

bool VehicleRecords(const QStringList& plates, QVector<DmLabelRecord>& out)
{
    return Load(QStringLiteral("select 차량번호, 사업자명, 기사명, 대표자명, 사업장우편번호, 주소번"
                               " from 차량정보 where 차량번호 = any(?::text[])"),
                plates, out, [](const ColumnResult& r, int row) {
                    DmLabelRecord rec;
                    // A vehicle without a business name shows its plate as the company.
                    rec.company = Or(r.Text(row, 1), r.Text(row, 0));
                    rec.recipient = Or(r.Text(row, 2), r.Text(row, 3));
                    rec.postal = r.Text(row, 4).trimmed();
                    rec.addressFirst = r.Text(row, 5).trimmed();
                    rec.address = rec.addressFirst;
                    return rec;
                });
}

} // namespace DmLabel
