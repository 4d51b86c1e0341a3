#pragma once
// VacsTransferRecord: the bank-relay transfer message (a "0200" length field and a 200-byte record in
// code page 949, 204 bytes) and the reading of its reply, whose code stands at bytes 45 to 48.
//
//   VacsTransferRecord r;
//   r.date = "20240301"; r.time = "093000"; r.serial = "0000001";
//   r.account = "123-45-6789"; r.holder = "홍길동"; r.bankCode = "04"; r.amount = 10000;
//   QByteArray wire = r.Build(institution);      // 204 bytes
//   QString text = VacsReply::Text(VacsReply::Code(reply));  // empty: success
#include <QByteArray>
#include <QString>

#include <cstdint>

struct VacsTransferRecord {
    QString date;      // yyyymmdd
    QString time;      // hhmmss
    QString serial;    // 7 digits
    QString account;   // target account; "-" removed, cut to 16 characters
    QString holder;    // target holder, 20 bytes
    QString bankCode;  // 2 digits
    int64_t amount = 0;
    QString sender = QStringLiteral("Brenmoor");

    static constexpr int kMessageBytes = 204;
    static constexpr int kHolderBytes = 20;
    static constexpr int kAccountChars = 16;

    // The whole message; the institution code fills 8 bytes.
    QByteArray Build(const QString& institution) const;
    // The account as the record carries it: without "-", left-aligned in 16 characters.
    static QString AccountField(const QString& account);
};

namespace VacsReply {
// Bytes a reply needs before its code can be read.
constexpr int kCodeEnd = 48;
// The 4 characters at bytes 45 to 48 (fewer when the reply is shorter).
QString Code(const QByteArray& reply);
// Empty for "0000"; the code's text; for an unknown code the text that names it.
QString Text(const QString& code);
} // namespace VacsReply
