/*
 * Reads the Barobill settings and implements the operations that the service clients share. The
 * base constructor derives the namespace from the description's address, builds the type map with
 * it and sets up the SOAP client and its record factory. After that, an operation lists its
 * arguments by name, usually with the certificate key and company number put in front by
 * WithAccount, and hands them to the call that fits its result type. Results go back to the caller
 * unchanged, so the meaning of a returned code is left to the caller.
 */
#include "invoicing/barobill/BaroService.h"

#include "shell/Config.h"

#include <QUrl>

namespace barobill {

// Has no fallback value; SendSmsThroughTaxInvoiceService tests for an empty key before it sends.
QString CertKey() { return Config::Value("barobill/certkey"); }
QString SmsRefKey() { return Config::Value("barobill/sms_refkey", QStringLiteral("qbyc9841")); }
QString TiWsdlAddress() { return Config::Value("barobill/ti_wsdl"); }
QString SmsWsdlAddress() { return Config::Value("barobill/sms_wsdl"); }

// Reduces the description's address to its root: scheme, host and, where needed, port, with path
// and query dropped. An https address with port 8443 gives the same host and port under http,
// followed by a slash.
QString ServiceNamespace(const QString& wsdlAddress)
{
    const QUrl url(wsdlAddress.trimmed());
    // A blank setting, or a text without a scheme and host, gives an empty namespace.
    if (url.host().isEmpty())
        return {};
    QUrl root;
    // Stays http even for an https address. A namespace is a name compared as text, not an address
    // to connect to, so it must not follow the transport.
    root.setScheme("http");
    root.setHost(url.host());
    // port() is -1 when the address names none. Port 80 is dropped for http, where it is the
    // default, but an explicit 443 on an https address is kept.
    if (url.port() > 0 && !(url.scheme() == "http" && url.port() == 80))
        root.setPort(url.port());
    // The closing slash is part of the name; without it the namespace would be a different one.
    root.setPath("/");
    return root.toString();
}

// Writes the mapping document in which the listed types are tied to the generic custom type
// mapper. With no type names the types element is simply empty.
QString BuildTypeMap(const QString& serviceName, const QString& serviceNamespace, const QStringList& typeNames)
{
    QString map = "<servicemapping><service name='" + serviceName + "'>";
    // The ID set here is what the uses attribute of the type entries refers to, so the two must
    // change together.
    map += "<using PROGID='MSSOAP.GenericCustomTypeMapper30' cachable='0' ID='GCTM'/><types>";
    // The type name fills both name and targetClassName; the second is what the record factories
    // look up, so it must equal a record's kTypeName exactly. Passing both values to one arg()
    // call replaces them in a single pass, so a percent sign in the first value cannot be taken
    // for a placeholder.
    for (const QString& t : typeNames)
        map += QString("<type name='%1' targetNamespace='%2' uses='GCTM' targetClassName='%1'/>").arg(t, serviceNamespace);
    return map + "</types></service></servicemapping>";
}

} // namespace barobill

using namespace barobill;

namespace {

// The company's fields of the sign-up and of the company change, in the service's order.
Args CorpFields(const QString& str_CorpName, const QString& str_CEOName, const QString& str_BizType,
                const QString& str_BizClass, const QString& str_PostNum, const QString& str_Addr1,
                const QString& str_Addr2)
{
    // The seven parameters are all texts, so two swapped arguments would still compile; the names
    // beside them are the check.
    return {{"str_CorpName", str_CorpName}, {"str_CEOName", str_CEOName}, {"str_BizType", str_BizType},
            {"str_BizClass", str_BizClass}, {"str_PostNum", str_PostNum}, {"str_Addr1", str_Addr1},
            {"str_Addr2", str_Addr2}};
}

// The user's fields of the sign-up and of a new user, in the service's order.
Args UserFields(const QString& str_MemberName, const QString& str_JuminNum, const QString& str_ID,
                const QString& str_PWD, const QString& str_Grade, const QString& str_TEL, const QString& str_HP,
                const QString& str_Email)
{
    // Shared by RegistCorp and AddUserToCorp, so a change here alters both requests.
    return {{"str_MemberName", str_MemberName}, {"str_JuminNum", str_JuminNum}, {"str_ID", str_ID},
            {"str_PWD", str_PWD},               {"str_Grade", str_Grade},       {"str_TEL", str_TEL},
            {"str_HP", str_HP},                 {"str_Email", str_Email}};
}

} // namespace

BaroServiceBase::BaroServiceBase(const QString& wsdlAddress, const QString& serviceName, const QString& portName,
                                 const QStringList& typeNames, std::shared_ptr<IGCTMObjectFactory> factory)
{
    // One namespace value serves both the type map and the SOAP client, so that the mapped types
    // and the requests agree on it.
    const QString ns = ServiceNamespace(wsdlAddress);
    typeMap_ = BuildTypeMap(serviceName, ns, typeNames);
    soap_.Init(wsdlAddress, typeMap_, serviceName, portName, ns);
    // The factory should know the names given in typeNames, since a class name missing from its
    // table yields no record.
    soap_.SetObjectFactory(std::move(factory));
}

Args BaroServiceBase::WithAccount(const QString& str_CERTKEY, const QString& str_CorpNum, Args more)
{
    // Puts the two account arguments before the operation's own: a list holding str_CheckCorpNum
    // becomes str_CERTKEY, str_CorpNum, str_CheckCorpNum. The list is taken by value, so a
    // caller's own list is not changed unless it was moved in.
    more.insert(more.begin(), {{"str_CERTKEY", str_CERTKEY}, {"str_CorpNum", str_CorpNum}});
    return more;
}

// Goes out without key or company number, so it does not depend on an account.
void BaroServiceBase::Ping() { soap_.CallVoid("Ping", {}); }

// Two company numbers are sent: str_CorpNum as the account and str_CheckCorpNum as the one asked
// about. Both are texts, so a mix-up would compile.
int32_t BaroServiceBase::CheckCorpIsMember(const QString& str_CERTKEY, const QString& str_CorpNum,
                                           const QString& str_CheckCorpNum)
{
    return soap_.CallLong("CheckCorpIsMember",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_CheckCorpNum", str_CheckCorpNum}}));
}

// An item holds either a record or a text, so callers should test the result of As<T>() for null
// before using it.
barobill::List BaroServiceBase::GetCorpMemberContacts(const QString& str_CERTKEY, const QString& str_CorpNum,
                                                      const QString& str_CheckCorpNum)
{
    return soap_.CallList("GetCorpMemberContacts",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_CheckCorpNum", str_CheckCorpNum}}));
}

// Both codes are int32_t and go out as numbers in this order; swapping them would not be caught by
// the compiler.
int32_t BaroServiceBase::CheckChargeable(const QString& str_CERTKEY, const QString& str_CorpNum, int32_t lng_CType,
                                         int32_t lng_DocType)
{
    return soap_.CallLong(
        "CheckChargeable",
        WithAccount(str_CERTKEY, str_CorpNum, {{"lng_CType", lng_CType}, {"lng_DocType", lng_DocType}}));
}

// Read as a double, unlike the unit cost in GetChargeUnitCost, which comes back as a whole number.
double BaroServiceBase::GetBalanceCostAmount(const QString& str_CERTKEY, const QString& str_CorpNum)
{
    return soap_.CallDouble("GetBalanceCostAmount", WithAccount(str_CERTKEY, str_CorpNum));
}

// The user's ID and password travel with the request, and the reply is returned as text without
// being checked here.
QString BaroServiceBase::GetLoginURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                                     const QString& str_PWD)
{
    return soap_.CallText("GetLoginURL",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_ID", str_ID}, {"str_PWD", str_PWD}}));
}

// Joins the company block and the user block into one request of 17 arguments: two for the
// account, seven for the company and eight for the first user.
int32_t BaroServiceBase::RegistCorp(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_CorpName,
                                    const QString& str_CEOName, const QString& str_BizType, const QString& str_BizClass,
                                    const QString& str_PostNum, const QString& str_Addr1, const QString& str_Addr2,
                                    const QString& str_MemberName, const QString& str_JuminNum, const QString& str_ID,
                                    const QString& str_PWD, const QString& str_Grade, const QString& str_TEL,
                                    const QString& str_HP, const QString& str_Email)
{
    Args fields = CorpFields(str_CorpName, str_CEOName, str_BizType, str_BizClass, str_PostNum, str_Addr1, str_Addr2);
    const Args user =
        UserFields(str_MemberName, str_JuminNum, str_ID, str_PWD, str_Grade, str_TEL, str_HP, str_Email);
    // Appended at the end, because the company's fields come before the user's in this operation.
    fields.insert(fields.end(), user.begin(), user.end());
    // The list is moved, so fields must not be used after this line.
    return soap_.CallLong("RegistCorp", WithAccount(str_CERTKEY, str_CorpNum, std::move(fields)));
}

// Sends the same eight user fields as the sign-up, after the account pair, for a company given by
// str_CorpNum.
int32_t BaroServiceBase::AddUserToCorp(const QString& str_CERTKEY, const QString& str_CorpNum,
                                       const QString& str_MemberName, const QString& str_JuminNum,
                                       const QString& str_ID, const QString& str_PWD, const QString& str_Grade,
                                       const QString& str_TEL, const QString& str_HP, const QString& str_Email)
{
    return soap_.CallLong("AddUserToCorp",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      UserFields(str_MemberName, str_JuminNum, str_ID, str_PWD, str_Grade, str_TEL,
                                                 str_HP, str_Email)));
}

// Sends the whole company block, so a caller changing one field passes the other six as well.
int32_t BaroServiceBase::UpdateCorpInfo(const QString& str_CERTKEY, const QString& str_CorpNum,
                                        const QString& str_CorpName, const QString& str_CEOName,
                                        const QString& str_BizType, const QString& str_BizClass,
                                        const QString& str_PostNum, const QString& str_Addr1, const QString& str_Addr2)
{
    return soap_.CallLong("UpdateCorpInfo",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      CorpFields(str_CorpName, str_CEOName, str_BizType, str_BizClass, str_PostNum,
                                                 str_Addr1, str_Addr2)));
}

int32_t BaroServiceBase::UpdateUserInfo(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                                        const QString& str_MemberName, const QString& str_JuminNum,
                                        const QString& str_TEL, const QString& str_HP, const QString& str_Email,
                                        const QString& str_Grade)
{
    // Written out instead of using UserFields: here the ID comes first, the grade last, and there
    // is no password, which UpdateUserPWD changes separately.
    return soap_.CallLong("UpdateUserInfo",
                          WithAccount(str_CERTKEY, str_CorpNum,
                                      {{"str_ID", str_ID},
                                       {"str_MemberName", str_MemberName},
                                       {"str_JuminNum", str_JuminNum},
                                       {"str_TEL", str_TEL},
                                       {"str_HP", str_HP},
                                       {"str_Email", str_Email},
                                       {"str_Grade", str_Grade}}));
}

// Takes the new password alone; the old one is not part of the request.
int32_t BaroServiceBase::UpdateUserPWD(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                                       const QString& str_newPWD)
{
    return soap_.CallLong("UpdateUserPWD",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_ID", str_ID}, {"str_newPWD", str_newPWD}}));
}

int32_t BaroServiceBase::ChangeCorpManager(const QString& str_CERTKEY, const QString& str_CorpNum,
                                           const QString& str_newManagerID)
{
    return soap_.CallLong("ChangeCorpManager",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_newManagerID", str_newManagerID}}));
}

// Leaves out the company number and so bypasses WithAccount. The SMS sender calls it with the
// negative code it got from SendSMSMessage.
QString BaroServiceBase::GetErrString(const QString& str_CERTKEY, int32_t lng_ErrCode)
{
    return soap_.CallText("GetErrString", {{"str_CERTKEY", str_CERTKEY}, {"lng_ErrCode", lng_ErrCode}});
}

// The result is an int32_t like the status codes of the other calls, so a caller has to tell a
// cost from an error code itself.
int32_t BaroServiceBase::GetChargeUnitCost(const QString& str_CERTKEY, const QString& str_CorpNum,
                                           int32_t lng_ChargeCode)
{
    return soap_.CallLong("GetChargeUnitCost",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"lng_ChargeCode", lng_ChargeCode}}));
}

// Takes the same arguments as GetLoginURL and differs in the operation name alone.
QString BaroServiceBase::GetCashChargeURL(const QString& str_CERTKEY, const QString& str_CorpNum, const QString& str_ID,
                                          const QString& str_PWD)
{
    return soap_.CallText("GetCashChargeURL",
                          WithAccount(str_CERTKEY, str_CorpNum, {{"str_ID", str_ID}, {"str_PWD", str_PWD}}));
}
