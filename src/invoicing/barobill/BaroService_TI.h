/*
 * Gives callers typed access to the life of an electronic tax invoice: checking, registering,
 * issuing, sending on, attaching files, linking and viewing. A client is constructed, IsReady() is
 * checked, and the operations are then called with the certificate key and company number as their
 * leading arguments. Documents are addressed by key, and the suffix of a name tells which: IK
 * stands with str_InvoiceKey, NK with str_NTSConfirmNum, and the plain forms use str_MgtKey.
 * Results are numbers, text, shared records or lists, and the client itself remembers nothing
 * about an invoice between calls.
 */
#pragma once
// The client of Barobill's electronic tax-invoice web service: one operation per service operation,
// forwarding its arguments in order and returning the answer in the declared type. The description
// is read once, when the object is made (barobill/ti_wsdl); settings, errors and the fifteen
// operations shared with the SMS service are in BaroService.h.
#include "invoicing/barobill/BaroService.h"

// Cannot be copied, since the base deletes copying, and cannot be derived from. The operations are
// not const, so code that holds a const client can only ask for its readiness, set-up error, type
// map and SOAP client.
class BaroService_TI final : public BaroServiceBase {
public:
    // Does not report an unreadable description by itself; ask IsReady() before the first
    // operation, or be prepared for that operation to raise.
    BaroService_TI();

    // Sends a full invoice record without registering it; RegistTaxInvoice takes the same
    // arguments.
    int32_t CheckIsValidTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                   const std::shared_ptr<barobill::TaxInvoice>& obj_Invoice);
    int32_t RegistTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                             const std::shared_ptr<barobill::TaxInvoice>& obj_Invoice);
    std::shared_ptr<barobill::TaxInvoice> GetTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                        const QString& str_MgtKey);
    std::shared_ptr<barobill::TaxInvoice> GetTaxInvoiceIK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                          const QString& str_InvoiceKey);
    int32_t RegistBrokerTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                   const std::shared_ptr<barobill::TaxInvoice>& obj_Invoice);
    // State of one invoice as a record; for several invoices the list versions below save round
    // trips.
    std::shared_ptr<barobill::TaxInvoiceState>
    GetTaxInvoiceState(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey);
    // The keys are all looked up for the one company given in str_CorpNum; invoices of two
    // companies need two calls.
    barobill::List GetTaxInvoiceStates(const QString& str_CERTKEY, const QString& str_CorpNum,
                                       const QStringList& ar_MgtKeyList);
    barobill::List GetTaxInvoiceStatesIK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                         const QStringList& ar_InvoiceKeyList);
    int32_t DeleteTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey);
    int32_t DeleteTaxInvoiceIK(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_InvoiceKey);
    // Takes the full record, not a set of changes.
    int32_t UpdateTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                             const std::shared_ptr<barobill::TaxInvoice>& obj_Invoice);
    int32_t UpdateBrokerTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                   const std::shared_ptr<barobill::TaxInvoice>& obj_Invoice);
    // The invoice is named by its key from here on, so it has to be registered with the service
    // before it can be processed.
    int32_t PreIssueTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey,
                               bool bln_SendSMS, const QString& str_MailTitle);
    // Pass the bool and number arguments with care: they convert into each other without a compile
    // error.
    int32_t IssueTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey,
                            bool bln_SendSMS, int32_t lng_NTSSendOption, bool bln_ForceIssue,
                            const QString& str_MailTitle);
    int32_t ProcTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey,
                           const QString& str_ProcType, const QString& str_Memo);
    // Registers a file by name; the upload is not part of the call.
    int32_t AttachFileByFTP(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey,
                            const QString& str_FileName, const QString& str_DisplayFileName);
    int32_t DeleteAttachFile(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey);
    // Read GetAttachedFileList shortly before choosing an index, as one remembered from earlier
    // may no longer fit after a deletion.
    int32_t DeleteAttachFileWithFileIndex(const QString& str_CERTKEY, const QString& str_CorpNum,
                                          const QString& str_MgtKey, int32_t lng_FileIndex);
    barobill::List GetAttachedFileList(const QString& str_CERTKEY, const QString& str_CorpNum,
                                       const QString& str_MgtKey);
    // The three sending operations take the same key and differ in how the sending is requested;
    // only the reserved one takes a time.
    int32_t SendToNTS(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey);
    int32_t ForceSendToNTS(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey);
    int32_t ReserveSendToNTS(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey,
                             const QString& str_ReserveDateTime);
    int32_t CancelNTSSendReserve(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey);
    barobill::List GetTaxInvoiceLog(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey);
    barobill::List GetTaxInvoiceLogIK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                      const QString& str_InvoiceKey);
    int32_t ReSendEmail(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey,
                        const QString& str_ToEmailAddress);
    QString GetCertificateExpireDate(const QString& str_CERTKEY, const QString& str_CorpNum);
    // Returns an address for the caller to open, or a text beginning with "-" on refusal.
    QString GetBaroBillURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                           const QString& str_PWD, const QString& str_TOGO);
    QString GetCertificateRegistURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                                    const QString& str_PWD);
    // Returns a number that may be negative, so it cannot stand in for a bool.
    int32_t CheckMgtNumIsExists(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey);
    QString GetTaxInvoicePopUpURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey,
                                  const QString& str_ID, const QString& str_PWD);
    QString GetTaxInvoicePopUpURLIK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                    const QString& str_InvoiceKey, const QString& str_ID, const QString& str_PWD);
    std::shared_ptr<barobill::NTSSendOption> GetNTSSendOption(const QString& str_CERTKEY, const QString& str_CorpNum);
    // Replaces options read through GetNTSSendOption; str_ID names the user in whose name the
    // change is made.
    int32_t ChangeNTSSendOption(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                                const std::shared_ptr<barobill::NTSSendOption>& obj_SendOption);
    QString GetTaxInvoicePrintURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey,
                                  const QString& str_ID, const QString& str_PWD);
    QString GetTaxInvoicePrintURLIK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                    const QString& str_InvoiceKey, const QString& str_ID, const QString& str_PWD);
    QString GetTaxInvoicePopUpURLNK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                    const QString& str_NTSConfirmNum, const QString& str_ID, const QString& str_PWD);
    int32_t CheckCERTIsValid(const QString& str_CERTKEY, const QString& str_CorpNum);
    // Takes the certificate key alone, unlike the rest of the class, which also asks for a company
    // number.
    barobill::List GetEmailPublicKeys(const QString& str_CERTKEY);
    // Source first, then target; RemoveDocLinkage expects the same order.
    int32_t MakeDocLinkage(const QString& str_CERTKEY, const QString& str_CorpNum, int32_t lng_FromDocType,
                           const QString& str_FromMgtKey, int32_t lng_ToDocType, const QString& str_ToMgtKey);
    int32_t RemoveDocLinkage(const QString& str_CERTKEY, const QString& str_CorpNum, int32_t lng_FromDocType,
                             const QString& str_FromMgtKey, int32_t lng_ToDocType, const QString& str_ToMgtKey);
    barobill::List GetLinkedDocs(const QString& str_CERTKEY, const QString& str_CorpNum, int32_t lng_DocType,
                                 const QString& str_MgtKey);
    QString GetJicInRegistURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_UserID,
                              const QString& str_PWD);
    // Six strings follow the account pair, so check their order against the declaration: sender,
    // sending number, receiving company, name, number, text.
    int32_t ReSendSMS(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_SenderID,
                      const QString& str_FromNumber, const QString& str_ToCorpNum, const QString& str_ToName,
                      const QString& str_ToNumber, const QString& str_Contents);
};
