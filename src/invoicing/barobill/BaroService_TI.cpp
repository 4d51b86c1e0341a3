/*
 * Maps the tax-invoice operations onto SOAP requests, with no checking, conversion or retry of its
 * own. The constructor passes the address, names, record types and factory to BaroServiceBase;
 * from then on the methods work through the one soap_ client it set up. Arguments are collected as
 * name and value pairs, with the account pair put first by WithAccount, and the call used on soap_
 * decides whether the answer comes back as a number, text, a list or a record. Steps that belong
 * together, such as registering and then issuing an invoice, are separate requests, and their
 * order is up to the caller.
 */
#include "invoicing/barobill/BaroService_TI.h"

// The base class does the work here, before the empty body runs. A description that cannot be read
// does not stop construction; it shows in IsReady() and SetupError(). The braced list names the
// complex types for this service, including nested ones such as InvoiceParty that no method here
// mentions by itself, so it cannot be derived from the signatures alone.
BaroService_TI::BaroService_TI()
    : BaroServiceBase(barobill::TiWsdlAddress(), "BaroService_TI", "BaroService_TISoap",
                      {"AttachedFile", "Contact", "EMAILPUBLICKEY", "InvoiceLog", "InvoiceParty", "LinkedDoc",
                       "NTSSendOption", "TaxInvoice", "TaxInvoiceState", "TaxInvoiceTradeLineItem"},
                      std::make_shared<barobill::Factory_BaroService_TI>())
{
}

// The typed pointer is turned into a RecordPtr explicitly, so that the argument list receives it
// as a general record rather than as a TaxInvoice. The other methods that send a record do the
// same. The answer is the service's number, not a bool, so it must not be used directly as a
// condition.
int32_t BaroService_TI::CheckIsValidTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                               const std::shared_ptr<barobill::TaxInvoice>& obj_Invoice)
{
    return soap_.CallLong("CheckIsValidTaxInvoice",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"obj_Invoice", barobill::RecordPtr(obj_Invoice)}}));
}

// Does not run CheckIsValidTaxInvoice first; a caller who wants that check makes it as a request
// of its own and looks at its result before coming here.
int32_t BaroService_TI::RegistTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                         const std::shared_ptr<barobill::TaxInvoice>& obj_Invoice)
{
    return soap_.CallLong("RegistTaxInvoice",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"obj_Invoice", barobill::RecordPtr(obj_Invoice)}}));
}

// Call takes the expected record type as its template argument, because the operation name is only
// a string and tells the compiler nothing about the answer.
std::shared_ptr<barobill::TaxInvoice>
BaroService_TI::GetTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey)
{
    return soap_.Call<barobill::TaxInvoice>("GetTaxInvoice",
                                            WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}}));
}

// Counterpart of GetTaxInvoice for callers that hold a str_InvoiceKey. The two keys are both
// QStrings, so passing one where the other belongs compiles; the argument name sent to the service
// is what differs.
std::shared_ptr<barobill::TaxInvoice>
BaroService_TI::GetTaxInvoiceIK(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_InvoiceKey)
{
    return soap_.Call<barobill::TaxInvoice>(
        "GetTaxInvoiceIK", WithAccount(str_CERTKEY, str_CorpNum, {{"str_InvoiceKey", str_InvoiceKey}}));
}

// Takes the same record type as RegistTaxInvoice and differs only in the operation name, so the
// choice between the two rests with the caller and is not derived from the invoice.
int32_t BaroService_TI::RegistBrokerTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                               const std::shared_ptr<barobill::TaxInvoice>& obj_Invoice)
{
    return soap_.CallLong("RegistBrokerTaxInvoice",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"obj_Invoice", barobill::RecordPtr(obj_Invoice)}}));
}

std::shared_ptr<barobill::TaxInvoiceState>
BaroService_TI::GetTaxInvoiceState(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey)
{
    return soap_.Call<barobill::TaxInvoiceState>("GetTaxInvoiceState",
                                                 WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}}));
}

// Sends the key list as a single argument, so asking for 50 invoices is one blocking request
// instead of 50 calls of GetTaxInvoiceState. The size and order of the answer are not compared
// with the keys here.
barobill::List BaroService_TI::GetTaxInvoiceStates(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                   const QStringList& ar_MgtKeyList)
{
    return soap_.CallList("GetTaxInvoiceStates",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"ar_MgtKeyList", ar_MgtKeyList}}));
}

// Same scheme as GetTaxInvoiceStates, but the list must hold invoice keys; the two kinds cannot be
// mixed in one request, as the list goes out under one argument name.
barobill::List BaroService_TI::GetTaxInvoiceStatesIK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                     const QStringList& ar_InvoiceKeyList)
{
    return soap_.CallList("GetTaxInvoiceStatesIK",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"ar_InvoiceKeyList", ar_InvoiceKeyList}}));
}

// Sends the deletion at once, with no look at the invoice's state beforehand; a refusal by the
// service comes back as a negative code and does not raise.
int32_t BaroService_TI::DeleteTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                         const QString& str_MgtKey)
{
    return soap_.CallLong("DeleteTaxInvoice", WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}}));
}

int32_t BaroService_TI::DeleteTaxInvoiceIK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                           const QString& str_InvoiceKey)
{
    return soap_.CallLong("DeleteTaxInvoiceIK",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_InvoiceKey", str_InvoiceKey}}));
}

// There is no separate key parameter, so whatever identifies the invoice has to be in the record
// itself. The record is sent as given: the stored invoice is not fetched and merged with it first.
int32_t BaroService_TI::UpdateTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                         const std::shared_ptr<barobill::TaxInvoice>& obj_Invoice)
{
    return soap_.CallLong("UpdateTaxInvoice",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"obj_Invoice", barobill::RecordPtr(obj_Invoice)}}));
}

// Broker counterpart of UpdateTaxInvoice, with the same record type and the same lack of a key
// parameter; only the operation name tells the service which one is meant.
int32_t BaroService_TI::UpdateBrokerTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                               const std::shared_ptr<barobill::TaxInvoice>& obj_Invoice)
{
    return soap_.CallLong("UpdateBrokerTaxInvoice",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"obj_Invoice", barobill::RecordPtr(obj_Invoice)}}));
}

// Takes neither a send option nor a force flag, unlike IssueTaxInvoice, so the two argument lists
// are not interchangeable.
int32_t BaroService_TI::PreIssueTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                           const QString& str_MgtKey, bool bln_SendSMS, const QString& str_MailTitle)
{
    return soap_.CallLong(
        "PreIssueTaxInvoice",
        WithAccount(str_CERTKEY, str_CorpNum,
                    {{"str_MgtKey", str_MgtKey}, {"bln_SendSMS", bln_SendSMS}, {"str_MailTitle", str_MailTitle}}));
}

// C++ converts silently between bool and int32_t, so the order of the three middle arguments
// matters. With true, 2, false the service gets bln_SendSMS true, lng_NTSSendOption 2 and
// bln_ForceIssue false; with true, false, 2 it would get option 0 and a forced issue, without a
// compile error. The option is a plain number here, not the NTSSendOption record that
// GetNTSSendOption returns.
int32_t BaroService_TI::IssueTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                        const QString& str_MgtKey, bool bln_SendSMS, int32_t lng_NTSSendOption,
                                        bool bln_ForceIssue, const QString& str_MailTitle)
{
    return soap_.CallLong("IssueTaxInvoice",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"str_MgtKey", str_MgtKey},
                                       {"bln_SendSMS", bln_SendSMS},
                                       {"lng_NTSSendOption", lng_NTSSendOption},
                                       {"bln_ForceIssue", bln_ForceIssue},
                                       {"str_MailTitle", str_MailTitle}}));
}

// One operation serves several kinds of processing, chosen by the text in str_ProcType. That text
// is not checked against a list here, so an unknown value is noticed by the service at the
// earliest.
int32_t BaroService_TI::ProcTaxInvoice(const QString& str_CERTKEY, const QString& str_CorpNum,
                                       const QString& str_MgtKey, const QString& str_ProcType, const QString& str_Memo)
{
    return soap_.CallLong(
        "ProcTaxInvoice",
        WithAccount(str_CERTKEY, str_CorpNum,
                    {{"str_MgtKey", str_MgtKey}, {"str_ProcType", str_ProcType}, {"str_Memo", str_Memo}}));
}

// Only the two names travel in this request. The method neither opens nor transfers the file, so
// getting its content to the service is a step outside this call.
int32_t BaroService_TI::AttachFileByFTP(const QString& str_CERTKEY, const QString& str_CorpNum,
                                        const QString& str_MgtKey, const QString& str_FileName,
                                        const QString& str_DisplayFileName)
{
    return soap_.CallLong("AttachFileByFTP",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"str_MgtKey", str_MgtKey},
                                       {"str_FileName", str_FileName},
                                       {"str_DisplayFileName", str_DisplayFileName}}));
}

// Takes no file index; to address a single file use DeleteAttachFileWithFileIndex.
int32_t BaroService_TI::DeleteAttachFile(const QString& str_CERTKEY, const QString& str_CorpNum,
                                         const QString& str_MgtKey)
{
    return soap_.CallLong("DeleteAttachFile", WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}}));
}

// The index is forwarded unchanged, with no range check and no shift between counting from 0 and
// from 1. It therefore has to follow the service's own numbering rather than a position in a local
// list.
int32_t BaroService_TI::DeleteAttachFileWithFileIndex(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                      const QString& str_MgtKey, int32_t lng_FileIndex)
{
    return soap_.CallLong(
        "DeleteAttachFileWithFileIndex",
        WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}, {"lng_FileIndex", lng_FileIndex}}));
}

barobill::List BaroService_TI::GetAttachedFileList(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                   const QString& str_MgtKey)
{
    return soap_.CallList("GetAttachedFileList", WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}}));
}

// Carries just the key. The variants for forced and reserved sending below are operations of their
// own, not flags on this one.
int32_t BaroService_TI::SendToNTS(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey)
{
    return soap_.CallLong("SendToNTS", WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}}));
}

int32_t BaroService_TI::ForceSendToNTS(const QString& str_CERTKEY, const QString& str_CorpNum,
                                       const QString& str_MgtKey)
{
    return soap_.CallLong("ForceSendToNTS", WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}}));
}

// The time is forwarded as text without being parsed, so its format must already be the one the
// service expects; a QDateTime has to be formatted by the caller.
int32_t BaroService_TI::ReserveSendToNTS(const QString& str_CERTKEY, const QString& str_CorpNum,
                                         const QString& str_MgtKey, const QString& str_ReserveDateTime)
{
    return soap_.CallLong("ReserveSendToNTS",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"str_MgtKey", str_MgtKey}, {"str_ReserveDateTime", str_ReserveDateTime}}));
}

// Needs only the invoice's key, not the time given to ReserveSendToNTS.
int32_t BaroService_TI::CancelNTSSendReserve(const QString& str_CERTKEY, const QString& str_CorpNum,
                                             const QString& str_MgtKey)
{
    return soap_.CallLong("CancelNTSSendReserve", WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}}));
}

// Returns a list even though one invoice is asked for, since the log can hold several entries.
barobill::List BaroService_TI::GetTaxInvoiceLog(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                const QString& str_MgtKey)
{
    return soap_.CallList("GetTaxInvoiceLog", WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}}));
}

barobill::List BaroService_TI::GetTaxInvoiceLogIK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                  const QString& str_InvoiceKey)
{
    return soap_.CallList("GetTaxInvoiceLogIK",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_InvoiceKey", str_InvoiceKey}}));
}

// The address is passed on as typed, without a syntax check on this side.
int32_t BaroService_TI::ReSendEmail(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MgtKey,
                                    const QString& str_ToEmailAddress)
{
    return soap_.CallLong("ReSendEmail",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"str_MgtKey", str_MgtKey}, {"str_ToEmailAddress", str_ToEmailAddress}}));
}

// Needs nothing beyond the account pair, so WithAccount is used with its empty default for the
// further arguments. The answer stays text and is not turned into a date; check it for a negative
// code before parsing it.
QString BaroService_TI::GetCertificateExpireDate(const QString& str_CERTKEY, const QString& str_CorpNum)
{
    return soap_.CallText("GetCertificateExpireDate", WithAccount(str_CERTKEY, str_CorpNum));
}

// Fetches an address and opens nothing. An answer beginning with "-" is an error code in text
// form, so test the first character before giving the result to a browser. The same holds for the
// other methods here that return a page address.
QString BaroService_TI::GetBaroBillURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                                       const QString& str_PWD, const QString& str_TOGO)
{
    return soap_.CallText(
        "GetBaroBillURL",
        WithAccount(str_CERTKEY, str_CorpNum, {{"str_ID", str_ID}, {"str_PWD", str_PWD}, {"str_TOGO", str_TOGO}}));
}

QString BaroService_TI::GetCertificateRegistURL(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                const QString& str_ID, const QString& str_PWD)
{
    return soap_.CallText("GetCertificateRegistURL",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_ID", str_ID}, {"str_PWD", str_PWD}}));
}

// The name reads like a yes or no question, but the result is a number. Used as a condition, an
// error code such as -1 would count as true, so compare it with explicit values.
int32_t BaroService_TI::CheckMgtNumIsExists(const QString& str_CERTKEY, const QString& str_CorpNum,
                                            const QString& str_MgtKey)
{
    return soap_.CallLong("CheckMgtNumIsExists", WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}}));
}

// The document key comes before the login pair here, and all five parameters are strings; a
// mixed-up order shows up only in the service's answer.
QString BaroService_TI::GetTaxInvoicePopUpURL(const QString& str_CERTKEY, const QString& str_CorpNum,
                                              const QString& str_MgtKey, const QString& str_ID, const QString& str_PWD)
{
    return soap_.CallText(
        "GetTaxInvoicePopUpURL",
        WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}, {"str_ID", str_ID}, {"str_PWD", str_PWD}}));
}

QString BaroService_TI::GetTaxInvoicePopUpURLIK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                const QString& str_InvoiceKey, const QString& str_ID,
                                                const QString& str_PWD)
{
    return soap_.CallText("GetTaxInvoicePopUpURLIK",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"str_InvoiceKey", str_InvoiceKey}, {"str_ID", str_ID}, {"str_PWD", str_PWD}}));
}

// The options belong to the account, not to an invoice, which is why no key is sent.
std::shared_ptr<barobill::NTSSendOption> BaroService_TI::GetNTSSendOption(const QString& str_CERTKEY,
                                                                          const QString& str_CorpNum)
{
    return soap_.Call<barobill::NTSSendOption>("GetNTSSendOption", WithAccount(str_CERTKEY, str_CorpNum));
}

// Sends the whole option record, so to change a single field, start from the record that
// GetNTSSendOption returned. The user ID stands between the account pair and the record and has no
// counterpart in the getter.
int32_t BaroService_TI::ChangeNTSSendOption(const QString& str_CERTKEY, const QString& str_CorpNum,
                                            const QString& str_ID,
                                            const std::shared_ptr<barobill::NTSSendOption>& obj_SendOption)
{
    return soap_.CallLong("ChangeNTSSendOption",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"str_ID", str_ID}, {"obj_SendOption", barobill::RecordPtr(obj_SendOption)}}));
}

QString BaroService_TI::GetTaxInvoicePrintURL(const QString& str_CERTKEY, const QString& str_CorpNum,
                                              const QString& str_MgtKey, const QString& str_ID, const QString& str_PWD)
{
    return soap_.CallText(
        "GetTaxInvoicePrintURL",
        WithAccount(str_CERTKEY, str_CorpNum, {{"str_MgtKey", str_MgtKey}, {"str_ID", str_ID}, {"str_PWD", str_PWD}}));
}

QString BaroService_TI::GetTaxInvoicePrintURLIK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                const QString& str_InvoiceKey, const QString& str_ID,
                                                const QString& str_PWD)
{
    return soap_.CallText("GetTaxInvoicePrintURLIK",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"str_InvoiceKey", str_InvoiceKey}, {"str_ID", str_ID}, {"str_PWD", str_PWD}}));
}

// Third way to address the same kind of page: by str_NTSConfirmNum, where GetTaxInvoicePopUpURL
// uses str_MgtKey and GetTaxInvoicePopUpURLIK uses str_InvoiceKey.
QString BaroService_TI::GetTaxInvoicePopUpURLNK(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                const QString& str_NTSConfirmNum, const QString& str_ID,
                                                const QString& str_PWD)
{
    return soap_.CallText(
        "GetTaxInvoicePopUpURLNK",
        WithAccount(str_CERTKEY, str_CorpNum,
                    {{"str_NTSConfirmNum", str_NTSConfirmNum}, {"str_ID", str_ID}, {"str_PWD", str_PWD}}));
}

// Concerns the company's account as a whole, so no document key is passed. As with the other
// checks, the number needs comparing, not a truth test.
int32_t BaroService_TI::CheckCERTIsValid(const QString& str_CERTKEY, const QString& str_CorpNum)
{
    return soap_.CallLong("CheckCERTIsValid", WithAccount(str_CERTKEY, str_CorpNum));
}

// The one method here that builds its argument list by hand: it sends no str_CorpNum, and
// WithAccount would add one. Do not switch it to WithAccount for uniformity.
barobill::List BaroService_TI::GetEmailPublicKeys(const QString& str_CERTKEY)
{
    return soap_.CallList("GetEmailPublicKeys", {{"str_CERTKEY", str_CERTKEY}});
}

// The two ends are type and key pairs, first the source, then the target. A call with 1, "A", 2,
// "B" links document "A" of type 1 to "B" of type 2. Exchanging the pairs compiles just as well
// and turns the direction round.
int32_t BaroService_TI::MakeDocLinkage(const QString& str_CERTKEY, const QString& str_CorpNum, int32_t lng_FromDocType,
                                       const QString& str_FromMgtKey, int32_t lng_ToDocType,
                                       const QString& str_ToMgtKey)
{
    return soap_.CallLong("MakeDocLinkage",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"lng_FromDocType", lng_FromDocType},
                                       {"str_FromMgtKey", str_FromMgtKey},
                                       {"lng_ToDocType", lng_ToDocType},
                                       {"str_ToMgtKey", str_ToMgtKey}}));
}

// Takes the same four values in the same order as MakeDocLinkage, so the arguments used to create
// a link can be repeated here to address it.
int32_t BaroService_TI::RemoveDocLinkage(const QString& str_CERTKEY, const QString& str_CorpNum,
                                         int32_t lng_FromDocType, const QString& str_FromMgtKey, int32_t lng_ToDocType,
                                         const QString& str_ToMgtKey)
{
    return soap_.CallLong("RemoveDocLinkage",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"lng_FromDocType", lng_FromDocType},
                                       {"str_FromMgtKey", str_FromMgtKey},
                                       {"lng_ToDocType", lng_ToDocType},
                                       {"str_ToMgtKey", str_ToMgtKey}}));
}

// Asks from one document only, so a single type and key pair is enough. The type is needed beside
// the key because links may join documents of different types.
barobill::List BaroService_TI::GetLinkedDocs(const QString& str_CERTKEY, const QString& str_CorpNum,
                                             int32_t lng_DocType, const QString& str_MgtKey)
{
    return soap_.CallList(
        "GetLinkedDocs",
        WithAccount(str_CERTKEY, str_CorpNum, {{"lng_DocType", lng_DocType}, {"str_MgtKey", str_MgtKey}}));
}

// The user goes out as str_UserID here, not as str_ID as in the other address methods; the name
// must stay as it is when these calls are edited together.
QString BaroService_TI::GetJicInRegistURL(const QString& str_CERTKEY, const QString& str_CorpNum,
                                          const QString& str_UserID, const QString& str_PWD)
{
    return soap_.CallText("GetJicInRegistURL",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_UserID", str_UserID}, {"str_PWD", str_PWD}}));
}

// Not the same shape as SendSMSMessage of the SMS client: this one adds str_ToCorpNum, has no send
// time or reference key, and returns a number instead of text.
int32_t BaroService_TI::ReSendSMS(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_SenderID,
                                  const QString& str_FromNumber, const QString& str_ToCorpNum,
                                  const QString& str_ToName, const QString& str_ToNumber, const QString& str_Contents)
{
    return soap_.CallLong("ReSendSMS",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"str_SenderID", str_SenderID},
                                       {"str_FromNumber", str_FromNumber},
                                       {"str_ToCorpNum", str_ToCorpNum},
                                       {"str_ToName", str_ToName},
                                       {"str_ToNumber", str_ToNumber},
                                       {"str_Contents", str_Contents}}));
}
