/*
 * Sends one text message and turns the outcome into the text to show. The sender checks the
 * account settings, takes the shared client, makes the call and sorts the reply: zero or above is
 * success, a negative code is explained through a second call, and a non-numeric reply counts as
 * an unknown outcome. The getter and the setter work on one held client.
 */
#include "invoicing/TaxInvoiceSms.h"

#include "invoicing/barobill/BaroService_SMS.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <cmath>
#include <limits>

namespace modMain {

namespace {
std::shared_ptr<BaroService_SMS>& heldClient()
{
    // Handed out by reference, so the getter and the setter replace the held pointer itself.
    static std::shared_ptr<BaroService_SMS> client;
    return client;
}

QString NotSent(const QString& why) { return QStringLiteral("문자를 보내지 못했습니다.") + "\n\n" + why; }
// No answer, or one that is no result code: the service may have sent the message.
QString MaybeSent(const QString& why)
{
    return QStringLiteral("문자가 보내졌는지 확인하지 못했습니다. 바로빌이 문자를 보냈을 수 있습니다.") + "\n\n" + why +
           "\n\n" +
           QStringLiteral("전자세금계산서 화면의 '문자전송내역'에서 보내졌는지 확인하세요. 확인하기 전에 다시 보내면 두 번 "
                          "갈 수 있습니다.");
}
} // namespace

std::shared_ptr<BaroService_SMS> TaxInvoiceSmsClient()
{
    auto& client = heldClient();
    if (!client || !client->IsReady())
        client = std::make_shared<BaroService_SMS>();
    return client;
}

void SetTaxInvoiceSmsClient(std::shared_ptr<BaroService_SMS> client) { heldClient() = std::move(client); }

QString SendSmsThroughTaxInvoiceService(const QString& message, const QString& fromNumber, const QString& toNumber,
                                        const QString& toName)
{
    const QString certKey = barobill::CertKey();
    if (gTaxInvoiceCorpNo.isEmpty() || certKey.isEmpty() || gTaxInvoiceUserId.isEmpty())
        return {};
    QString to = toNumber;
    // Hyphens go from the receiver's number alone: 010-1234-5678 becomes 01012345678, while
    // fromNumber is passed as given.
    to.remove('-');
    const std::shared_ptr<BaroService_SMS> client = TaxInvoiceSmsClient();
    try {
        const QString reply = client->SendSMSMessage(certKey, gTaxInvoiceCorpNo, gTaxInvoiceUserId, fromNumber, toName,
                                                     to, message, QString(), barobill::SmsRefKey());
        if (!Vb::IsNumeric(reply))
            return MaybeSent(QStringLiteral("바로빌 서비스의 응답이 결과 코드가 아닙니다. (%1)").arg(reply));
        // Rounds down, so -0.5 counts as the error -1 and 0.5 as the success 0.
        const double code = std::floor(Vb::ValAmount(reply));
        if (code >= 0)
            return {};
        // Such a code would not fit the cast to int32_t below, so it is shown without a lookup.
        if (code < std::numeric_limits<int32_t>::min())
            return reply + "\n\n" + QStringLiteral("알 수 없는 오류 코드입니다.");
        QString explanation;
        // Has its own handler: a failed lookup must not reach the outer one, which would replace
        // the provider's code with a message about the sending.
        try {
            explanation = client->GetErrString(certKey, static_cast<int32_t>(code));
        } catch (const barobill::BaroServiceError& e) {
            explanation = e.description();
        }
        return reply + "\n\n" + explanation;
    } catch (const barobill::BaroServiceError& e) {
        const QString why = QStringLiteral("에러번호 : %1\n에러내용 : %2").arg(e.number()).arg(e.description());
        const bool unanswered = e.kind() == barobill::BaroServiceError::Kind::Transport ||
                                e.kind() == barobill::BaroServiceError::Kind::BadReply;
        return unanswered ? MaybeSent(why) : NotSent(why);
    }
}

} // namespace modMain
