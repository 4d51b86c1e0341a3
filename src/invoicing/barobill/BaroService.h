#pragma once
// What the two Barobill clients (BaroService_TI, BaroService_SMS) share: the settings, the set-up of
// the SOAP client on the service description, and the fifteen operations both services offer.
//
// Settings (velquen.conf in the program folder, or VELQUEN_BAROBILL_... in the environment):
//   barobill/ti_wsdl     description address of the tax-invoice service, e.g. http://<host>/TI.asmx?WSDL
//   barobill/sms_wsdl    description address of the SMS service, e.g. http://<host>/SMS.asmx?WSDL
//   barobill/certkey     the certificate key (GUID text of 36 characters), first argument of every
//                        operation but Ping. A secret: never logged or shown; no built-in value.
//   barobill/sms_refkey  reference label of the shell's SMS messages (default "qbyc9841")
//   barobill/timeout     seconds one request may take (default 60)
// The service namespace is the HTTP address of the root of the description's host, ending in "/".
//
// Every operation blocks until the service answers. Negative codes and page addresses beginning with
// "-" are the service's answers and come back unchanged; every failure is raised as
// barobill::BaroServiceError (see SoapClient.h). Arguments are copies: the caller's records are never
// changed.
#include "invoicing/barobill/BaroRecords.h"
#include "invoicing/barobill/SoapClient.h"

#include <QString>
#include <QStringList>

namespace barobill {

QString CertKey();
QString SmsRefKey();
QString TiWsdlAddress();
QString SmsWsdlAddress();
// "http://" + host (and port, when given) + "/" of a description address.
QString ServiceNamespace(const QString& wsdlAddress);
// The type map (WSML) text of a service whose complex types the generic mapper handles.
QString BuildTypeMap(const QString& serviceName, const QString& serviceNamespace, const QStringList& typeNames);

} // namespace barobill

class BaroServiceBase {
public:
    virtual ~BaroServiceBase() = default;
    BaroServiceBase(const BaroServiceBase&) = delete;
    BaroServiceBase& operator=(const BaroServiceBase&) = delete;

    // False when the description could not be read at construction; every call then raises.
    bool IsReady() const { return soap_.IsReady(); }
    QString SetupError() const { return soap_.SetupError(); }
    const QString& TypeMap() const { return typeMap_; }
    const barobill::SoapClient& Soap() const { return soap_; }

    void Ping();
    int32_t CheckCorpIsMember(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_CheckCorpNum);
    barobill::List GetCorpMemberContacts(const QString& str_CERTKEY, const QString& str_CorpNum,
                                         const QString& str_CheckCorpNum);
    int32_t CheckChargeable(const QString& str_CERTKEY, const QString& str_CorpNum, int32_t lng_CType,
                            int32_t lng_DocType);
    double GetBalanceCostAmount(const QString& str_CERTKEY, const QString& str_CorpNum);
    QString GetLoginURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                        const QString& str_PWD);
    int32_t RegistCorp(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_CorpName,
                       const QString& str_CEOName, const QString& str_BizType, const QString& str_BizClass,
                       const QString& str_PostNum, const QString& str_Addr1, const QString& str_Addr2,
                       const QString& str_MemberName, const QString& str_JuminNum, const QString& str_ID,
                       const QString& str_PWD, const QString& str_Grade, const QString& str_TEL, const QString& str_HP,
                       const QString& str_Email);
    int32_t AddUserToCorp(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_MemberName,
                          const QString& str_JuminNum, const QString& str_ID, const QString& str_PWD,
                          const QString& str_Grade, const QString& str_TEL, const QString& str_HP,
                          const QString& str_Email);
    int32_t UpdateCorpInfo(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_CorpName,
                           const QString& str_CEOName, const QString& str_BizType, const QString& str_BizClass,
                           const QString& str_PostNum, const QString& str_Addr1, const QString& str_Addr2);
    int32_t UpdateUserInfo(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                           const QString& str_MemberName, const QString& str_JuminNum, const QString& str_TEL,
                           const QString& str_HP, const QString& str_Email, const QString& str_Grade);
    int32_t UpdateUserPWD(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                          const QString& str_newPWD);
    int32_t ChangeCorpManager(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_newManagerID);
    QString GetErrString(const QString& str_CERTKEY, int32_t lng_ErrCode);
    int32_t GetChargeUnitCost(const QString& str_CERTKEY, const QString& str_CorpNum, int32_t lng_ChargeCode);
    QString GetCashChargeURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                             const QString& str_PWD);

protected:
    // Sets the SOAP client up on the description; failures leave a client whose calls raise.
    BaroServiceBase(const QString& wsdlAddress, const QString& serviceName, const QString& portName,
                    const QStringList& typeNames, std::shared_ptr<barobill::IGCTMObjectFactory> factory);
    // str_CERTKEY and str_CorpNum, then the operation's further arguments.
    static barobill::Args WithAccount(const QString& str_CERTKEY, const QString& str_CorpNum, barobill::Args more = {});
    barobill::SoapClient soap_;

private:
    QString typeMap_;
};
