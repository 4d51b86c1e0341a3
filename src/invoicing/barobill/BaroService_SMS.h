/*
 * Declares the typed calls for sending text messages, following them up and cancelling reserved
 * ones. A caller makes one client, checks IsReady() and then calls the operations in whatever
 * order the work needs, since the class adds no state of its own. Single messages are addressed by
 * str_SendKey, groups by a list of such keys or by str_RefKey.
 */
#pragma once
// The client of Barobill's SMS web service, built like BaroService_TI (description barobill/sms_wsdl);
// its own seven operations here, the fifteen shared ones in BaroService.h.
#include "invoicing/barobill/BaroService.h"

// Copying is deleted in the base, so share a client by reference or pointer.
class BaroService_SMS final : public BaroServiceBase {
public:
    BaroService_SMS();

    QString SendSMSMessage(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_SenderID,
                           const QString& str_FromNumber, const QString& str_ToName, const QString& str_ToNumber,
                           const QString& str_Contents, const QString& str_SendDT, const QString& str_RefKey);
    // A negative result is an error code, not a state.
    int32_t GetSMSSendState(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_SendKey);
    QString GetSMSHistoryURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                             const QString& str_PWD);
    std::shared_ptr<barobill::SMSMessage> GetSMSSendMessage(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                            const QString& str_SendKey);
    barobill::List GetSMSSendMessages(const QString& str_CERTKEY, const QString& str_CorpNum,
                                      const QStringList& ar_SendKeyList);
    barobill::List GetSMSSendMessagesByRefKey(const QString& str_CERTKEY, const QString& str_CorpNum,
                                              const QString& str_RefKey);
    int32_t CancelReservedSMSMessage(const QString& str_CERTKEY, const QString& str_CorpNum,
                                     const QString& str_SendKey);
};
