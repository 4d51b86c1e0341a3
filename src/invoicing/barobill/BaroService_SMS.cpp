/*
 * Carries out the SMS operations as blocking SOAP requests, one request per method call. The
 * constructor hands the service's address, names and record types to BaroServiceBase, which sets
 * up the soap_ client the methods then share. A method lets WithAccount put str_CERTKEY and
 * str_CorpNum in front of its own named arguments, then picks CallText, CallLong, CallList or Call
 * by the type it returns. The methods store nothing between calls, so account and keys are passed
 * in anew each time.
 */
#include "invoicing/barobill/BaroService_SMS.h"

// Service name and port name are both plain strings next to each other, so a swap would still
// compile. The braced names are the complex types passed to the base for this service; the factory
// is handed over as a shared_ptr.
BaroService_SMS::BaroService_SMS()
    : BaroServiceBase(barobill::SmsWsdlAddress(), "BaroService_SMS", "BaroService_SMSSoap", {"Contact", "SMSMessage"},
                      std::make_shared<barobill::Ftry_BS_SMS>())
{
}

// str_RefKey goes out as given: the configured label from SmsRefKey() is not filled in here, so a
// caller who wants it must pass it.
QString BaroService_SMS::SendSMSMessage(const QString& str_CERTKEY, const QString& str_CorpNum,
                                        const QString& str_SenderID, const QString& str_FromNumber,
                                        const QString& str_ToName, const QString& str_ToNumber,
                                        const QString& str_Contents, const QString& str_SendDT,
                                        const QString& str_RefKey)
{
    return soap_.CallText("SendSMSMessage",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"str_SenderID", str_SenderID},
                                       {"str_FromNumber", str_FromNumber},
                                       {"str_ToName", str_ToName},
                                       {"str_ToNumber", str_ToNumber},
                                       {"str_Contents", str_Contents},
                                       {"str_SendDT", str_SendDT},
                                       {"str_RefKey", str_RefKey}}));
}

int32_t BaroService_SMS::GetSMSSendState(const QString& str_CERTKEY, const QString& str_CorpNum,
                                         const QString& str_SendKey)
{
    return soap_.CallLong("GetSMSSendState", WithAccount(str_CERTKEY, str_CorpNum, {{"str_SendKey", str_SendKey}}));
}

QString BaroService_SMS::GetSMSHistoryURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                                          const QString& str_PWD)
{
    return soap_.CallText("GetSMSHistoryURL",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_ID", str_ID}, {"str_PWD", str_PWD}}));
}

// The template argument fixes the record type the answer is returned as, so it has to agree with
// the return type.
std::shared_ptr<barobill::SMSMessage>
BaroService_SMS::GetSMSSendMessage(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_SendKey)
{
    return soap_.Call<barobill::SMSMessage>("GetSMSSendMessage",
                                            WithAccount(str_CERTKEY, str_CorpNum, {{"str_SendKey", str_SendKey}}));
}

// The whole key list travels as one argument, so three keys cost one request, not three.
barobill::List BaroService_SMS::GetSMSSendMessages(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                   const QStringList& ar_SendKeyList)
{
    return soap_.CallList("GetSMSSendMessages",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"ar_SendKeyList", ar_SendKeyList}}));
}

barobill::List BaroService_SMS::GetSMSSendMessagesByRefKey(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                           const QString& str_RefKey)
{
    return soap_.CallList("GetSMSSendMessagesByRefKey",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_RefKey", str_RefKey}}));
}

int32_t BaroService_SMS::CancelReservedSMSMessage(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                  const QString& str_SendKey)
{
    return soap_.CallLong("CancelReservedSMSMessage",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_SendKey", str_SendKey}}));
}
