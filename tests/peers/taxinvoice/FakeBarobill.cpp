/*
 * Simulates the TI and SMS SOAP services for tests from one table of declarations. The strings
 * below are parsed once into a Contract, which both generates the WSDL in Description() and drives
 * the checks in HandleSoap(), so the two agree. Handle() routes a request to the description or
 * the SOAP endpoint; a SOAP call is recorded with its violations, then a scripted handler or a
 * default supplies a Reply, which OnTheWire() turns into HTTP. Scripts, calls and violations are
 * shared under lock_, which is released before a handler runs.
 */
#include "FakeBarobill.h"

#include "invoicing/barobill/SoapXml.h"
#include "shell/Config.h"

#include <expat.h>
#include <pugixml.hpp>

#include <cstring>
#include <strings.h>
#include <utility>

namespace fakebaro {

namespace {

namespace bx = barobill::xml;

// ---- the services' contract, as their descriptions declare it ----

#define CK "str_CERTKEY:string,"
// Ends in a comma because parameters usually follow; where none do, as in GetBalanceCostAmount,
// ParseDecl() skips the empty part this leaves.
#define CC "str_CERTKEY:string,str_CorpNum:string,"

// Each entry reads name(parameter:type,...)result. The order of parameters is the order Check()
// demands, and the order of entries is their order in the WSDL. Long entries rely on adjacent
// literals being joined, so a comma missing between two entries would silently fuse them into one.
const char* const kTiOperations[] = {
    "CheckIsValidTaxInvoice(" CC "obj_Invoice:TaxInvoice)int",
    "RegistTaxInvoice(" CC "obj_Invoice:TaxInvoice)int",
    "GetTaxInvoice(" CC "str_MgtKey:string)TaxInvoice",
    "GetTaxInvoiceIK(" CC "str_InvoiceKey:string)TaxInvoice",
    "RegistBrokerTaxInvoice(" CC "obj_Invoice:TaxInvoice)int",
    "GetTaxInvoiceState(" CC "str_MgtKey:string)TaxInvoiceState",
    "GetTaxInvoiceStates(" CC "ar_MgtKeyList:ArrayOfString)ArrayOfTaxInvoiceState",
    "GetTaxInvoiceStatesIK(" CC "ar_InvoiceKeyList:ArrayOfString)ArrayOfTaxInvoiceState",
    "DeleteTaxInvoice(" CC "str_MgtKey:string)int",
    "DeleteTaxInvoiceIK(" CC "str_InvoiceKey:string)int",
    "UpdateTaxInvoice(" CC "obj_Invoice:TaxInvoice)int",
    "UpdateBrokerTaxInvoice(" CC "obj_Invoice:TaxInvoice)int",
    "PreIssueTaxInvoice(" CC "str_MgtKey:string,bln_SendSMS:boolean,str_MailTitle:string)int",
    "IssueTaxInvoice(" CC "str_MgtKey:string,bln_SendSMS:boolean,lng_NTSSendOption:int,bln_ForceIssue:boolean,"
    "str_MailTitle:string)int",
    "ProcTaxInvoice(" CC "str_MgtKey:string,str_ProcType:string,str_Memo:string)int",
    "AttachFileByFTP(" CC "str_MgtKey:string,str_FileName:string,str_DisplayFileName:string)int",
    "DeleteAttachFile(" CC "str_MgtKey:string)int",
    "DeleteAttachFileWithFileIndex(" CC "str_MgtKey:string,lng_FileIndex:int)int",
    "GetAttachedFileList(" CC "str_MgtKey:string)ArrayOfAttachedFile",
    "SendToNTS(" CC "str_MgtKey:string)int",
    "ForceSendToNTS(" CC "str_MgtKey:string)int",
    "ReserveSendToNTS(" CC "str_MgtKey:string,str_ReserveDateTime:string)int",
    "CancelNTSSendReserve(" CC "str_MgtKey:string)int",
    "GetTaxInvoiceLog(" CC "str_MgtKey:string)ArrayOfInvoiceLog",
    "GetTaxInvoiceLogIK(" CC "str_InvoiceKey:string)ArrayOfInvoiceLog",
    "ReSendEmail(" CC "str_MgtKey:string,str_ToEmailAddress:string)int",
    "GetCertificateExpireDate(" CC ")string",
    "GetBaroBillURL(" CC "str_ID:string,str_PWD:string,str_TOGO:string)string",
    "GetCertificateRegistURL(" CC "str_ID:string,str_PWD:string)string",
    "CheckMgtNumIsExists(" CC "str_MgtKey:string)int",
    "GetTaxInvoicePopUpURL(" CC "str_MgtKey:string,str_ID:string,str_PWD:string)string",
    "GetTaxInvoicePopUpURLIK(" CC "str_InvoiceKey:string,str_ID:string,str_PWD:string)string",
    "GetNTSSendOption(" CC ")NTSSendOption",
    "ChangeNTSSendOption(" CC "str_ID:string,obj_SendOption:NTSSendOption)int",
    "GetTaxInvoicePrintURL(" CC "str_MgtKey:string,str_ID:string,str_PWD:string)string",
    "GetTaxInvoicePrintURLIK(" CC "str_InvoiceKey:string,str_ID:string,str_PWD:string)string",
    "GetTaxInvoicePopUpURLNK(" CC "str_NTSConfirmNum:string,str_ID:string,str_PWD:string)string",
    "CheckCERTIsValid(" CC ")int",
    "GetEmailPublicKeys(" CK ")ArrayOfEMAILPUBLICKEY",
    "MakeDocLinkage(" CC "lng_FromDocType:int,str_FromMgtKey:string,lng_ToDocType:int,str_ToMgtKey:string)int",
    "RemoveDocLinkage(" CC "lng_FromDocType:int,str_FromMgtKey:string,lng_ToDocType:int,str_ToMgtKey:string)int",
    "GetLinkedDocs(" CC "lng_DocType:int,str_MgtKey:string)ArrayOfLinkedDoc",
    "GetJicInRegistURL(" CC "str_UserID:string,str_PWD:string)string",
    "ReSendSMS(" CC "str_SenderID:string,str_FromNumber:string,str_ToCorpNum:string,str_ToName:string,"
    "str_ToNumber:string,str_Contents:string)int",
};

const char* const kSmsOperations[] = {
    "SendSMSMessage(" CC "str_SenderID:string,str_FromNumber:string,str_ToName:string,str_ToNumber:string,"
    "str_Contents:string,str_SendDT:string,str_RefKey:string)string",
    "GetSMSSendState(" CC "str_SendKey:string)int",
    "GetSMSHistoryURL(" CC "str_ID:string,str_PWD:string)string",
    "GetSMSSendMessage(" CC "str_SendKey:string)SMSMessage",
    "GetSMSSendMessages(" CC "ar_SendKeyList:ArrayOfString)ArrayOfSMSMessage",
    "GetSMSSendMessagesByRefKey(" CC "str_RefKey:string)ArrayOfSMSMessage",
    "CancelReservedSMSMessage(" CC "str_SendKey:string)int",
};

// Offered by both services, after their own operations.
const char* const kSharedOperations[] = {
    "Ping()",
    "CheckCorpIsMember(" CC "str_CheckCorpNum:string)int",
    "GetCorpMemberContacts(" CC "str_CheckCorpNum:string)ArrayOfContact",
    "CheckChargeable(" CC "lng_CType:int,lng_DocType:int)int",
    "GetBalanceCostAmount(" CC ")double",
    "GetLoginURL(" CC "str_ID:string,str_PWD:string)string",
    "RegistCorp(" CC "str_CorpName:string,str_CEOName:string,str_BizType:string,str_BizClass:string,"
    "str_PostNum:string,str_Addr1:string,str_Addr2:string,str_MemberName:string,str_JuminNum:string,str_ID:string,"
    "str_PWD:string,str_Grade:string,str_TEL:string,str_HP:string,str_Email:string)int",
    "AddUserToCorp(" CC "str_MemberName:string,str_JuminNum:string,str_ID:string,str_PWD:string,str_Grade:string,"
    "str_TEL:string,str_HP:string,str_Email:string)int",
    "UpdateCorpInfo(" CC "str_CorpName:string,str_CEOName:string,str_BizType:string,str_BizClass:string,"
    "str_PostNum:string,str_Addr1:string,str_Addr2:string)int",
    "UpdateUserInfo(" CC "str_ID:string,str_MemberName:string,str_JuminNum:string,str_TEL:string,str_HP:string,"
    "str_Email:string,str_Grade:string)int",
    "UpdateUserPWD(" CC "str_ID:string,str_newPWD:string)int",
    "ChangeCorpManager(" CC "str_newManagerID:string)int",
    "GetErrString(" CK "lng_ErrCode:int)string",
    "GetChargeUnitCost(" CC "lng_ChargeCode:int)int",
    "GetCashChargeURL(" CC "str_ID:string,str_PWD:string)string",
};

#undef CK
#undef CC

// Service types: name, then its fields in order.
const char* const kComplexTypes[] = {
    "TaxInvoice(InvoiceKey:string,InvoicerParty:InvoiceParty,InvoiceeParty:InvoiceParty,BrokerParty:InvoiceParty,"
    "InvoiceeASPEmail:string,IssueDirection:int,TaxInvoiceType:int,TaxType:int,TaxCalcType:int,PurposeType:int,"
    "ModifyCode:string,Kwon:string,Ho:string,SerialNum:string,Cash:string,ChkBill:string,Note:string,Credit:string,"
    "WriteDate:string,AmountTotal:string,TaxTotal:string,TotalAmount:string,Remark1:string,Remark2:string,"
    "Remark3:string,TaxInvoiceTradeLineItems:ArrayOfTaxInvoiceTradeLineItem)",
    "InvoiceParty(ContactID:string,CorpNum:string,MgtNum:string,CorpName:string,TaxRegID:string,CEOName:string,"
    "Addr:string,BizClass:string,BizType:string,ContactName:string,TEL:string,HP:string,Email:string)",
    "TaxInvoiceTradeLineItem(PurchaseExpiry:string,Name:string,Information:string,ChargeableUnit:string,"
    "UnitPrice:string,Amount:string,Tax:string,Description:string)",
    "TaxInvoiceState(NTSSendState:int,NTSSendKey:string,NTSSendResult:string,NTSSendDT:string,NTSResultDT:string,"
    "MgtKey:string,Remark1:string,Remark2:string,BaroBillState:short,IsOpened:short,InvoiceKey:string)",
    "InvoiceLog(Seq:int,LogType:string,ProcCorpName:string,ProcContactName:string,LogDateTime:string,Memo:string)",
    "AttachedFile(FileIndex:int,FileName:string,DisplayFileName:string)",
    "NTSSendOption(NTSSendCloseDay:int,NoAcceptNTSSendYN:int,OnCancelNTSSendYN:int)",
    "LinkedDoc(DocType:int,InvoiceKey:string,MgtKey:string)",
    "EMAILPUBLICKEY(Email:string,NTSCertNum:string,PK:string)",
    "Contact(ID:string,ContactName:string,Grade:string,Email:string,TEL:string,HP:string)",
    "SMSMessage(SendKey:string,ID:string,SenderNum:string,ReceiverName:string,ReceiverNum:string,Message:string,"
    "SendDT:string,RefKey:string,SendState:int)",
};

struct ElemDecl {
    QString name;
    QString type;
    bool repeated = false;
};

struct OpDecl {
    QString name;
    std::vector<ElemDecl> params;
    QString result; // empty: no result
};

// These are written with the XML Schema prefix; another type name is looked up in Contract::types,
// where at() throws if it was not declared.
bool IsSimple(const QString& type)
{
    return type == "string" || type == "int" || type == "short" || type == "boolean" || type == "double";
}
// Numbers and booleans must be present and not nil; strings and records may be left out, which
// gives them minOccurs 0 in the WSDL.
bool IsRequired(const ElemDecl& e) { return IsSimple(e.type) && e.type != "string"; }

// "Name(a:t,b:u)rest" -> name, declarations, rest.
std::vector<ElemDecl> ParseDecl(const QString& text, QString& name, QString& rest)
{
    // For GetErrString(str_CERTKEY:string,lng_ErrCode:int)string the name is GetErrString, the
    // rest is string, and the middle splits into two declarations. An entry holds one pair of
    // parentheses, since the first closing one ends the list.
    const qsizetype open = text.indexOf('('), close = text.indexOf(')');
    name = text.left(open);
    rest = text.mid(close + 1);
    std::vector<ElemDecl> out;
    // Empty parts are skipped, so both Ping() and a list ending in a comma parse without a
    // nameless parameter.
    for (const QString& p : text.mid(open + 1, close - open - 1).split(',', Qt::SkipEmptyParts))
        out.push_back({p.section(':', 0, 0), p.section(':', 1, 1)});
    return out;
}

// The declarations in parsed form. It is filled by the constructor and then shared read-only
// through contract(), so readers need no lock.
struct Contract {
    std::map<QString, std::vector<OpDecl>> services; // "TI", "SMS"
    std::map<QString, std::vector<ElemDecl>> types;   // records and arrays

    Contract()
    {
        auto add = [this](const QString& service, const char* decl) {
            OpDecl op;
            op.params = ParseDecl(QString::fromUtf8(decl), op.name, op.result);
            services[service].push_back(op);
            AddArray(op.result);
            for (const ElemDecl& p : op.params)
                AddArray(p.type);
        };
        for (const char* d : kTiOperations)
            add("TI", d);
        for (const char* d : kSmsOperations)
            add("SMS", d);
        for (const char* d : kSharedOperations) {
            add("TI", d);
            add("SMS", d);
        }
        for (const char* d : kComplexTypes) {
            QString name, rest;
            // The right side is evaluated before types[name] since C++17, so ParseDecl() has
            // filled name by the time it is used as the key.
            types[name] = ParseDecl(QString::fromUtf8(d), name, rest);
            // AddArray() inserts into the map being read here, which is allowed because inserting
            // into a std::map leaves references to its other elements valid.
            for (const ElemDecl& f : types[name])
                AddArray(f.type);
        }
    }
    void AddArray(const QString& type)
    {
        if (!type.startsWith("ArrayOf"))
            return;
        // Drops the 7 characters of ArrayOf: ArrayOfContact becomes a type with one repeated
        // Contact of type Contact. ArrayOfString is the exception, its items being the simple type
        // string in lower case. Meeting the same type again writes the same entry.
        const QString item = type.mid(7);
        types[type] = {{item == "String" ? "string" : item, item == "String" ? "string" : item, true}};
    }
    const OpDecl* Find(const QString& service, const QString& op) const
    {
        // An unknown service name makes at() throw; an unknown operation gives null, which
        // HandleSoap() turns into a refusal.
        for (const OpDecl& d : services.at(service))
            if (d.name == op)
                return &d;
        return nullptr;
    }
};

const Contract& contract()
{
    static const Contract c;
    return c;
}

QString ServiceName(const QString& service) { return "BaroService_" + service; }

QString XsdType(const QString& type) { return IsSimple(type) ? "s:" + type : "tns:" + type; }

QString ElementDecl(const ElemDecl& e)
{
    // This form of arg() fills the markers in one pass, so text inserted for one marker is not
    // searched for another. For lng_ErrCode of type int this gives minOccurs 1, maxOccurs 1 and
    // type s:int; the item of ArrayOfContact gets 0, unbounded, nillable and tns:Contact.
    return QString("<s:element minOccurs=\"%1\" maxOccurs=\"%2\" name=\"%3\"%4 type=\"%5\" />")
        .arg(IsRequired(e) ? "1" : "0", e.repeated ? "unbounded" : "1", e.name,
             e.repeated && !IsSimple(e.type) ? " nillable=\"true\"" : "", XsdType(e.type));
}

// A complex type (named, or anonymous with an empty name) of a sequence of elements.
QString ComplexType(const QString& name, const std::vector<ElemDecl>& elems)
{
    const QString open = name.isEmpty() ? QString("<s:complexType>") : "<s:complexType name=\"" + name + "\">";
    if (elems.empty())
        return open + "</s:complexType>";
    QString s = open + "<s:sequence>";
    for (const ElemDecl& e : elems)
        s += ElementDecl(e);
    return s + "</s:sequence></s:complexType>";
}

std::vector<ElemDecl> ResultDecl(const OpDecl& op)
{
    // Ping has no result, so its response element is declared empty; GetErrString answers with an
    // element GetErrStringResult, a name Answered() builds the same way.
    if (op.result.isEmpty())
        return {};
    return {{op.name + "Result", op.result}};
}

// ---- reading what arrived ----

Value Read(const pugi::xml_node& node)
{
    // Copies the element and its descendants into plain values, without namespaces, so a Call can
    // outlive the pugixml document it was read from. Text and comment nodes do not become
    // children.
    Value v;
    v.name = QString::fromUtf8(bx::LocalName(node));
    v.nil = bx::IsNil(node);
    v.text = bx::Text(node);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            v.children.push_back(Read(c));
    return v;
}

// Range and form both count: 40000 is no short, True is no boolean, and an empty int fails. A type
// not listed, string included, accepts what it gets.
bool ValidSimple(const QString& type, const QString& text)
{
    bool ok = true;
    if (type == "int")
        text.toInt(&ok);
    else if (type == "short")
        text.toShort(&ok);
    else if (type == "double")
        text.toDouble(&ok);
    else if (type == "boolean")
        ok = text == "true" || text == "false" || text == "1" || text == "0";
    return ok;
}

// Checks the child elements of `parent` against a sequence; problems are appended to `out`.
void Check(const pugi::xml_node& parent, const std::vector<ElemDecl>& seq, const QString& ns, const QString& path,
           QStringList& out)
{
    // i is the first declaration that may still match, so the children must follow the declared
    // order, though optional ones may be skipped. Take IssueTaxInvoice without bln_SendSMS: after
    // str_MgtKey i is 3, lng_NTSSendOption is found at 4, and the required declaration skipped at
    // 3 is reported missing.
    size_t i = 0;
    std::vector<bool> seen(seq.size(), false);
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const QString name = QString::fromUtf8(bx::LocalName(c));
        const QString where = path + "/" + name;
        // A wrong namespace is noted but matching goes on by local name, so one request can report
        // several problems at once.
        if (bx::NamespaceOf(c) != ns)
            out << where + ": namespace " + bx::NamespaceOf(c);
        size_t j = i;
        while (j < seq.size() && seq[j].name != name)
            ++j;
        // An element that belongs before i is not found either, hence the wording. i stays put, so
        // a stray element does not upset the check of those after it.
        if (j == seq.size()) {
            out << where + ": unexpected or out of order";
            continue;
        }
        for (size_t k = i; k < j; ++k)
            if (IsRequired(seq[k]) && !seen[k])
                out << path + "/" + seq[k].name + ": missing";
        seen[j] = true;
        // An array item keeps its place so that the next one matches again; a plain parameter sent
        // twice falls behind i and is reported.
        i = seq[j].repeated ? j : j + 1;
        const ElemDecl& d = seq[j];
        // Nil is accepted where the element could have been left out, and its content is then not
        // looked at.
        if (bx::IsNil(c)) {
            if (IsRequired(d))
                out << where + ": nil";
        } else if (IsSimple(d.type)) {
            if (bx::FirstElement(c))
                out << where + ": elements inside a " + d.type;
            else if (!ValidSimple(d.type, bx::Text(c)))
                out << where + ": not a " + d.type + ": " + bx::Text(c);
        } else {
            // Records and arrays share one map, so an ArrayOf type is checked here as a sequence
            // of one repeated element. The same namespace applies at each depth, as the schema
            // declares elementFormDefault qualified.
            Check(c, contract().types.at(d.type), ns, where, out);
        }
    }
    // Declarations after the last match may be optional but not required; with no child elements
    // at all, this loop does the whole check.
    for (size_t k = i; k < seq.size(); ++k)
        if (IsRequired(seq[k]) && !seen[k])
            out << path + "/" + seq[k].name + ": missing";
}

// What a strict XML 1.0 parser with namespaces finds wrong in a document, as an asmx service words
// it; empty when the document is well-formed.
QString NotWellFormed(const QByteArray& doc)
{
    // Expat calls plain function pointers, so the handlers cannot capture and reach this through
    // the user data.
    struct Found {
        QString problem;
    } found;
    // The namespace-aware parser also rejects prefixes that were not declared. No encoding is
    // passed, so the document's own declaration or the default decides.
    XML_Parser p = XML_ParserCreateNS(nullptr, '|');
    XML_SetUserData(p, &found);
    // Runs only when the document has an XML declaration; without one, version and encoding are
    // not questioned. The encoding is compared without case, so UTF-8 passes.
    XML_SetXmlDeclHandler(p, [](void* user, const XML_Char* version, const XML_Char* encoding, int) {
        auto* f = static_cast<Found*>(user);
        if (!version || std::strcmp(version, "1.0") != 0)
            f->problem = QStringLiteral("XML version %1 is not supported.").arg(QString::fromUtf8(version));
        else if (encoding && strcasecmp(encoding, "utf-8") != 0)
            f->problem = QStringLiteral("Encoding %1 does not match the content type.").arg(QString::fromUtf8(encoding));
    });
    XML_SetStartDoctypeDeclHandler(p, [](void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<Found*>(user)->problem = QStringLiteral("DTD is prohibited in this XML document.");
    });
    // The document comes as one final block, so a truncated one is an error too. A parse error
    // replaces what a handler found. Expat counts lines from 1 but columns from 0, hence the added
    // 1.
    if (XML_Parse(p, doc.constData(), static_cast<int>(doc.size()), XML_TRUE) == XML_STATUS_ERROR)
        found.problem = QStringLiteral("There is an error in XML document (%1, %2). %3")
                            .arg(XML_GetCurrentLineNumber(p))
                            .arg(XML_GetCurrentColumnNumber(p) + 1)
                            .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(p))));
    XML_ParserFree(p);
    return found.problem;
}

QByteArray Envelope(const QString& body)
{
    // The body is inserted as markup, so values in it must be escaped beforehand. The xsi prefix
    // bound here is the one Answered() uses for a nil result.
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
            "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
            "<soap:Body>" +
            body + "</soap:Body></soap:Envelope>")
        .toUtf8();
}

HttpResponse Xml(int status, const QByteArray& body)
{
    HttpResponse r;
    r.status = status;
    r.contentType = "text/xml; charset=utf-8";
    r.body = body;
    return r;
}

HttpResponse FaultResponse(const QString& code, const QString& text)
{
    // SOAP 1.1 over HTTP sends faults with status 500. Both texts are escaped because scripted
    // text and echoed request data end up in them.
    return Xml(500, Envelope("<soap:Fault><faultcode>" + Escape(code) + "</faultcode><faultstring>" + Escape(text) +
                             "</faultstring><detail /></soap:Fault>"));
}

HttpResponse Answered(const Reply& reply, const QString& operation, const QString& ns);

HttpResponse OnTheWire(const Reply& reply, const QString& operation, const QString& ns)
{
    // Timing and transport settings are applied last and to whatever kind Answered() built, so a
    // fault or a raw page can also be delayed, split or cut.
    HttpResponse r = Answered(reply, operation, ns);
    r.delayMs = reply.delayMs;
    r.pieces = reply.pieces;
    r.chunked = reply.chunked;
    r.cutAt = reply.cutAt;
    return r;
}

HttpResponse Answered(const Reply& reply, const QString& operation, const QString& ns)
{
    switch (reply.kind) {
    case Reply::Kind::Drop: {
        HttpResponse r;
        r.drop = true;
        return r;
    }
    case Reply::Kind::Raw: {
        HttpResponse r = Xml(reply.status, reply.raw);
        // Pages are recognised by their first characters after white space, in this letter case;
        // other raw bodies keep the XML content type even when they are not XML.
        if (reply.raw.trimmed().startsWith("<html") || reply.raw.trimmed().startsWith("<!DOCTYPE"))
            r.contentType = "text/html; charset=utf-8";
        return r;
    }
    case Reply::Kind::Fault: return FaultResponse(reply.faultCode, reply.faultString);
    case Reply::Kind::NoResult: return Xml(200, Envelope("<" + operation + "Response xmlns=\"" + ns + "\" />"));
    case Reply::Kind::Result: break;
    }
    const QString result = operation + "Result";
    // resultXml goes in as it is: Reply::Text() has escaped its text already, and Reply::Xml()
    // expects finished markup.
    const QString inner = reply.nil ? "<" + result + " xsi:nil=\"true\" />"
                                    : "<" + result + ">" + reply.resultXml + "</" + result + ">";
    return Xml(200, Envelope("<" + operation + "Response xmlns=\"" + ns + "\">" + inner + "</" + operation +
                             "Response>"));
}

} // namespace

// ---------------------------------------------------------------------------------------------

const Value& Value::operator[](const QString& child) const
{
    // A missing child gives this shared empty value, so lookups can be chained through absent
    // records without a check. An absent and an empty element look alike; Has() tells them apart.
    // With duplicates the first one wins.
    static const Value none;
    for (const Value& c : children)
        if (c.name == child)
            return c;
    return none;
}

bool Value::Has(const QString& child) const
{
    for (const Value& c : children)
        if (c.name == child)
            return true;
    return false;
}

QStringList Value::Names() const
{
    QStringList names;
    for (const Value& c : children)
        names << c.name;
    return names;
}

Reply Reply::Text(const QString& text) { return Xml(Escape(text)); }
Reply Reply::Xml(const QString& innerXml)
{
    Reply r;
    r.resultXml = innerXml;
    return r;
}
// Sends the result element marked xsi:nil, unlike NoResult(), whose response has no result element
// at all.
Reply Reply::Nil()
{
    Reply r;
    r.nil = true;
    return r;
}
Reply Reply::NoResult()
{
    Reply r;
    r.kind = Kind::NoResult;
    return r;
}
Reply Reply::Fault(const QString& text, const QString& code)
{
    Reply r;
    r.kind = Kind::Fault;
    r.faultCode = code;
    r.faultString = text;
    return r;
}
Reply Reply::Raw(const QByteArray& body, int status)
{
    Reply r;
    r.kind = Kind::Raw;
    r.raw = body;
    r.status = status;
    return r;
}
Reply Reply::Drop()
{
    Reply r;
    r.kind = Kind::Drop;
    return r;
}

Reply Reply::Html(const QByteArray& page, int status) { return Raw(page, status); }

// Returns a changed copy, so one reply can serve as the base for several transport variants, and
// calls can be chained.
Reply Reply::Split(std::vector<qsizetype> ends, bool asChunks) const
{
    Reply r = *this;
    r.pieces = std::move(ends);
    r.chunked = asChunks;
    return r;
}

Reply Reply::Cut(qsizetype bytes) const
{
    Reply r = *this;
    r.cutAt = bytes;
    return r;
}

QString Escape(const QString& text) { return text.toHtmlEscaped(); }

QString RecordXml(const QString& name, const std::vector<std::pair<QString, QString>>& fields)
{
    // Field values are escaped, names are not. The fields come out in the given order, which has
    // to be the one declared in kComplexTypes if the record is to match the WSDL.
    QString s = "<" + name + ">";
    for (const auto& [field, value] : fields)
        s += "<" + field + ">" + Escape(value) + "</" + field + ">";
    return s + "</" + name + ">";
}

FakeBarobill::FakeBarobill()
{
    server_ = std::make_unique<LoopbackHttpServer>([this](const HttpRequest& r) { return Handle(r); });
    endpointPaths_ = {{"TI", "/TI.asmx"}, {"SMS", "/SMS.asmx"}};
}

// Destroys the server while the scripts and records its handler uses still exist, whatever the
// order of the members.
FakeBarobill::~FakeBarobill() { server_.reset(); }

void FakeBarobill::UseInSettings() const
{
    Config::SetOverride("barobill/ti_wsdl", TiWsdlUrl());
    Config::SetOverride("barobill/sms_wsdl", SmsWsdlUrl());
}

void FakeBarobill::Answer(const QString& operation, Reply reply)
{
    // A fixed reply is stored as a handler that ignores the call, so HandleSoap() has one kind of
    // script to run.
    Answer(operation, [reply](const Call&) { return reply; });
}

void FakeBarobill::Answer(const QString& operation, std::function<Reply(const Call&)> handler)
{
    std::lock_guard g(lock_);
    answers_[operation] = std::move(handler);
}

void FakeBarobill::SetDescriptionNamespace(const QString& ns)
{
    std::lock_guard g(lock_);
    descriptionNs_ = ns;
}

// Moves the address given in the WSDL and the path that takes POSTs, but not the WSDL itself,
// which stays at /TI.asmx or /SMS.asmx.
void FakeBarobill::SetEndpointPath(const QString& service, const QString& path)
{
    std::lock_guard g(lock_);
    endpointPaths_[service] = path;
}

void FakeBarobill::SetSoapActionPrefix(const QString& prefix)
{
    std::lock_guard g(lock_);
    actionPrefix_ = prefix;
}

void FakeBarobill::SetDescriptionReply(std::optional<Reply> reply)
{
    std::lock_guard g(lock_);
    descriptionReply_ = std::move(reply);
}

std::vector<Call> FakeBarobill::Calls() const
{
    std::lock_guard g(lock_);
    return calls_;
}

std::vector<Call> FakeBarobill::Calls(const QString& operation) const
{
    std::vector<Call> out;
    for (const Call& c : Calls())
        if (c.operation == operation)
            out.push_back(c);
    return out;
}

QStringList FakeBarobill::Violations() const
{
    std::lock_guard g(lock_);
    return violations_;
}

QStringList FakeBarobill::TakeViolations()
{
    std::lock_guard g(lock_);
    // Read and cleared under one lock, so a violation recorded in between cannot be lost.
    return std::exchange(violations_, {});
}

int FakeBarobill::DescriptionRequests(const QString& service) const
{
    std::lock_guard g(lock_);
    auto it = descriptionRequests_.find(service);
    return it == descriptionRequests_.end() ? 0 : it->second;
}

QStringList FakeBarobill::DeclaredParams(const QString& service, const QString& operation) const
{
    QStringList names;
    if (const OpDecl* op = contract().Find(service, operation))
        for (const ElemDecl& p : op->params)
            names << p.name;
    return names;
}

QStringList FakeBarobill::Operations(const QString& service) const
{
    QStringList names;
    for (const OpDecl& op : contract().services.at(service))
        names << op.name;
    return names;
}

QString FakeBarobill::Description(const QString& service) const
{
    QString ns, action, path;
    {
        std::lock_guard g(lock_);
        ns = descriptionNs_.isEmpty() ? Namespace() : descriptionNs_;
        // An unset prefix follows the namespace. HandleSoap() repeats these two fallbacks, and
        // they must stay the same or clients that obey the WSDL would be refused.
        action = actionPrefix_.isEmpty() ? ns : actionPrefix_;
        path = endpointPaths_.at(service);
    }
    const QString name = ServiceName(service);
    const std::vector<OpDecl>& ops = contract().services.at(service);
    QString types, messages, portType, binding11, binding12;
    std::map<QString, bool> usedTypes;
    // Collects the types a service's operations reach, directly or through fields: TaxInvoice
    // brings InvoiceParty, the line item array and the line item. Marking a type before descending
    // keeps its fields from being walked twice and would end a cycle. The SMS description thus
    // carries no TaxInvoice.
    std::function<void(const QString&)> use = [&](const QString& t) {
        if (IsSimple(t) || t.isEmpty() || usedTypes[t])
            return;
        usedTypes[t] = true;
        for (const ElemDecl& f : contract().types.at(t))
            use(f.type);
    };
    for (const OpDecl& op : ops) {
        types += "<s:element name=\"" + op.name + "\">" + ComplexType({}, op.params) + "</s:element>";
        types += "<s:element name=\"" + op.name + "Response\">" + ComplexType({}, ResultDecl(op)) + "</s:element>";
        use(op.result);
        for (const ElemDecl& p : op.params)
            use(p.type);
        messages += "<wsdl:message name=\"" + op.name + "SoapIn\"><wsdl:part name=\"parameters\" element=\"tns:" +
                    op.name + "\" /></wsdl:message>";
        messages += "<wsdl:message name=\"" + op.name + "SoapOut\"><wsdl:part name=\"parameters\" element=\"tns:" +
                    op.name + "Response\" /></wsdl:message>";
        portType += "<wsdl:operation name=\"" + op.name + "\"><wsdl:input message=\"tns:" + op.name +
                    "SoapIn\" /><wsdl:output message=\"tns:" + op.name + "SoapOut\" /></wsdl:operation>";
        const QString io = "<wsdl:input><%1:body use=\"literal\" /></wsdl:input><wsdl:output><%1:body "
                           "use=\"literal\" /></wsdl:output>";
        binding11 += "<wsdl:operation name=\"" + op.name + "\"><soap:operation soapAction=\"" + action + op.name +
                     "\" style=\"document\" />" + io.arg("soap") + "</wsdl:operation>";
        // The SOAP 1.2 action ends in 12, which matches no operation in HandleSoap(), so a client
        // that takes the action from this binding is refused.
        binding12 += "<wsdl:operation name=\"" + op.name + "\"><soap12:operation soapAction=\"" + action + op.name +
                     "12\" style=\"document\" />" + io.arg("soap12") + "</wsdl:operation>";
    }
    for (const auto& [t, used] : usedTypes)
        types += ComplexType(t, contract().types.at(t));
    const QString base = BaseUrl();
    // The SOAP 1.2 port comes first and points below /soap12, a path not served by default, so a
    // client taking the first address it finds gets a 404 and a recorded violation.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<wsdl:definitions xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:tns=\"" +
           ns +
           "\" xmlns:s=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
           "targetNamespace=\"" +
           ns + "\"><wsdl:types><s:schema elementFormDefault=\"qualified\" targetNamespace=\"" + ns + "\">" + types +
           "</s:schema></wsdl:types>" + messages + "<wsdl:portType name=\"" + name + "Soap\">" + portType +
           "</wsdl:portType><wsdl:binding name=\"" + name + "Soap\" type=\"tns:" + name +
           "Soap\"><soap:binding transport=\"http://schemas.xmlsoap.org/soap/http\" />" + binding11 +
           "</wsdl:binding><wsdl:binding name=\"" + name + "Soap12\" type=\"tns:" + name +
           "Soap\"><soap12:binding transport=\"http://schemas.xmlsoap.org/soap/http\" />" + binding12 +
           "</wsdl:binding><wsdl:service name=\"" + name + "\"><wsdl:port name=\"" + name +
           "Soap12\" binding=\"tns:" + name + "Soap12\"><soap12:address location=\"" + base + "/soap12" + path +
           "\" /></wsdl:port><wsdl:port name=\"" + name + "Soap\" binding=\"tns:" + name +
           "Soap\"><soap:address location=\"" + base + path + "\" /></wsdl:port></wsdl:service></wsdl:definitions>";
}

HttpResponse FakeBarobill::Handle(const HttpRequest& request)
{
    const QString path = QString::fromUtf8(request.path());
    for (const QString service : {"TI", "SMS"}) {
        // The WSDL path is fixed and the query is matched without case, so ?wsdl works as well.
        if (request.method == "GET" && path == "/" + service + ".asmx" &&
            QString::fromUtf8(request.query()).compare("WSDL", Qt::CaseInsensitive) == 0) {
            // Copied out under the lock and used after its release, because Description() takes
            // lock_ itself.
            std::optional<Reply> instead;
            {
                std::lock_guard g(lock_);
                ++descriptionRequests_[service];
                instead = descriptionReply_;
            }
            if (!instead)
                return Xml(200, Description(service).toUtf8());
            // From the substitute only the status, the raw body and a drop are used; delays,
            // pieces and cuts apply to SOAP answers.
            HttpResponse r = Xml(instead->status, instead->raw);
            r.drop = instead->kind == Reply::Kind::Drop;
            return r;
        }
        QString endpoint;
        {
            std::lock_guard g(lock_);
            endpoint = endpointPaths_.at(service);
        }
        if (path == endpoint) {
            if (request.method != "POST") {
                std::lock_guard g(lock_);
                violations_ << request.method + " " + path;
                return HttpResponse{405, "text/plain", "POST only"};
            }
            return HandleSoap(service, request);
        }
    }
    {
        std::lock_guard g(lock_);
        violations_ << request.method + " " + request.target;
    }
    return HttpResponse{404, "text/plain", "not found"};
}

HttpResponse FakeBarobill::HandleSoap(const QString& service, const HttpRequest& request)
{
    // Checks in stages: content type, well-formedness and SOAPAction each end the request on
    // failure, since later stages build on them, while problems inside the envelope are gathered
    // and reported together. In each case the call is recorded.
    QString ns, actionPrefix;
    {
        std::lock_guard g(lock_);
        ns = descriptionNs_.isEmpty() ? Namespace() : descriptionNs_;
        actionPrefix = actionPrefix_.isEmpty() ? ns : actionPrefix_;
    }
    auto header = [&](const char* name) {
        auto it = request.headers.find(name);
        return it == request.headers.end() ? QString() : QString::fromUtf8(it->second);
    };
    Call call;
    call.service = service;
    call.soapAction = header("soapaction");
    call.body = request.body;
    QString operation = call.soapAction;
    if (operation.startsWith('"') && operation.endsWith('"') && operation.size() >= 2)
        operation = operation.mid(1, operation.size() - 2);
    if (operation.startsWith(actionPrefix))
        call.operation = operation.mid(actionPrefix.size());
    // Refused before anything is read: a violation, and the answer an asmx service gives it.
    auto refuse = [&](const QString& problem, HttpResponse answer) {
        // call is captured by reference, so what is known by then is recorded: the action and the
        // raw body, but not call.request, which is read later.
        std::lock_guard g(lock_);
        calls_.push_back(call);
        violations_ << problem;
        return answer;
    };
    const QString contentType = header("content-type");
    // Spaces and case do not matter: text/xml; charset=UTF-8 passes, while a missing charset or
    // one in quotes gets the 415 page. The copy is needed because remove() changes the string.
    if (QString(contentType).remove(' ').compare("text/xml;charset=utf-8", Qt::CaseInsensitive) != 0) {
        HttpResponse page = HttpResponse::Html("<html><body><h2>415 - Unsupported Media Type</h2></body></html>");
        page.status = 415;
        return refuse("content type " + contentType, page);
    }
    // Expat goes first because pugixml is lenient and accepts some documents that a strict parser
    // rejects.
    if (const QString wrong = NotWellFormed(request.body); !wrong.isEmpty())
        return refuse("not well-formed: " + wrong,
                      FaultResponse("soap:Client", "Server was unable to read request. ---> " + wrong));
    const OpDecl* decl = call.operation.isEmpty() ? nullptr : contract().Find(service, call.operation);
    // The header must equal the quoted form exactly, so an unquoted action is refused even though
    // its operation was recognised above.
    if (!decl || call.soapAction != "\"" + actionPrefix + decl->name + "\"")
        return refuse("SOAPAction " + call.soapAction,
                      FaultResponse("soap:Client", "System.Web.Services.Protocols.SoapException: Server did not "
                                                   "recognize the value of HTTP Header SOAPAction: " +
                                                       operation + "."));

    QStringList problems;
    pugi::xml_document doc;
    doc.load_buffer(request.body.constData(), static_cast<size_t>(request.body.size()));
    const pugi::xml_node envelope = bx::FirstElement(doc);
    pugi::xml_node body, op;
    int bodies = 0;
    for (pugi::xml_node c = envelope.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const QString name = QString::fromUtf8(bx::LocalName(c));
        // Only Header and Body in the SOAP namespace may appear, and no Header after the Body. A
        // second Body is not named here but makes bodies 2, which the test below rejects.
        if (bx::NamespaceOf(c) != barobill::xml::kSoapEnvelopeNs || (name != "Header" && name != "Body") ||
            (name == "Header" && body))
            problems << "envelope child " + QString::fromUtf8(c.name());
        else if (name == "Body" && bodies++ == 0)
            body = c;
    }
    int operations = 0;
    for (pugi::xml_node c = body.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && operations++ == 0)
            op = c;
    if (QString::fromUtf8(bx::LocalName(envelope)) != "Envelope" ||
        bx::NamespaceOf(envelope) != barobill::xml::kSoapEnvelopeNs || bodies != 1 || operations != 1) {
        problems << "no SOAP 1.1 envelope with one operation";
    } else {
        // From here on the name comes from the body, not the header. A difference between them is
        // a problem and ends in a fault, so a handler sees a call on which both agree.
        call.operation = QString::fromUtf8(bx::LocalName(op));
        call.request = Read(op);
        if (call.operation != decl->name)
            problems << "operation " + call.operation + " under SOAPAction " + call.soapAction;
        if (bx::NamespaceOf(op) != ns)
            problems << call.operation + ": namespace " + bx::NamespaceOf(op);
        Check(op, decl->params, ns, call.operation, problems);
    }

    std::function<Reply(const Call&)> answer;
    {
        // The call and its problems are recorded in one step and before the answer goes out, so a
        // test whose client has its reply finds both in Calls() and Violations(). The handler is
        // copied to run without lock_, which lets it use the fake's own methods.
        std::lock_guard g(lock_);
        calls_.push_back(call);
        violations_ << problems;
        if (auto it = answers_.find(call.operation); it != answers_.end())
            answer = it->second;
    }
    if (!problems.isEmpty())
        return FaultResponse("soap:Client", "Server was unable to read request. ---> " + problems.join("; "));

    // Without a script, Ping gets an empty response and numbers a 0; other result types keep the
    // Reply's defaults.
    Reply reply;
    if (answer)
        reply = answer(call);
    else if (decl->result.isEmpty())
        reply = Reply::NoResult();
    else if (decl->result == "int" || decl->result == "double")
        reply = Reply::Text("0");
    return OnTheWire(reply, call.operation, ns);
}

} // namespace fakebaro
