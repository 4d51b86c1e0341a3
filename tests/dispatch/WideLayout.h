#pragma once
// The dispatch report's layout of the user kim with all 32 columns, 1200 twips each: a list wider
// than the window, scrolled sideways to reach the amounts (매출금액 is column 15).
#include <QString>
#include <QVariantList>

inline QString WideLayoutSql()
{
    return QStringLiteral("update 출력폼 set 순서배열 = ?, 길이배열 = ? where 사용자 = 'kim'");
}

inline QVariantList WideLayoutValues()
{
    QString order, widths;
    for (int n = 1; n <= 32; ++n) {
        order += QString::number(n) + ",";
        widths += "1200,";
    }
    return {order, widths};
}
