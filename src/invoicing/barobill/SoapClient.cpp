/*
 * Turns calls by operation name into SOAP 1.1 requests over libcurl, and the replies into numbers,
 * texts, records or lists. Init has to succeed first: it stores the namespace, indexes the type
 * map, downloads the description and takes the endpoint and the SOAPAction values from it. The
 * Call methods then go through Send, which builds the envelope, posts it, checks the reply and
 * leaves the result element for the caller to convert. Records are walked through their field
 * tables in both directions, WriteRecord going out and Fill coming back, with the object factory
 * making the objects that a reply needs.
 */
#include "invoicing/barobill/SoapClient.h"

#include "invoicing/barobill/SoapXml.h"
#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/Http.h"
#include "shell/Vb.h"

#include <QUrl>

#include <curl/curl.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>

namespace barobill {

// The kinds share one error number, so a caller tells them apart by kind(). The fault code stays
// empty unless Send passes on a SOAP fault, as Fail supplies none.
BaroServiceError::BaroServiceError(Kind kind, QString source, QString description, QString faultCode)
    : VbError(kNumber, description, source)
    , kind_(kind)
    , faultCode_(std::move(faultCode))
{
}

namespace {

// ReadTypeMap indexes a type only if its `uses` attribute points to a `using` entry with this
// PROGID.
const char* const kGenericMapper = "MSSOAP.GenericCustomTypeMapper30";

// ok means that an HTTP answer arrived, not that it was a good one: a 404 also gives ok = true,
// with the code in status and the page in body. error is filled only when ok is false.
struct Transfer {
    bool ok = false;
    long status = 0;
    QByteArray body;
    QString error;
};

// libcurl hands over the answer in pieces, so each is appended. Returning a count other than size
// * n would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t n, void* user)
{
    static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * n));
    return size * n;
}

// The user's no_proxy list with the loopback addresses added.
QByteArray NoProxyList()
{
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty())
        list = qgetenv("NO_PROXY");
    if (!list.isEmpty())
        list += ',';
    return list + "localhost,127.0.0.1,::1";
}

// One blocking request: a GET, or a SOAP POST when body is given.
Transfer Perform(const QString& url, const QByteArray* body, const QString& soapAction)
{
    // libcurl's global set-up has to be done once before the first handle is made; call_once keeps
    // that true when two threads send their first request together.
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Transfer t;
    CURL* c = curl_easy_init();
    if (!c) {
        t.error = Http::FailureText(CURLE_FAILED_INIT);
        return t;
    }
    const QByteArray u = url.toUtf8();
    const QByteArray noProxy = NoProxyList();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Velquen");
    curl_easy_setopt(c, CURLOPT_NOPROXY, noProxy.constData());
    // Limits the whole request in seconds, connecting included. To libcurl a value of 0 means no
    // limit.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(Config::IntValue("barobill/timeout", 60)));
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The addresses come from settings and from the description; this keeps libcurl from opening
    // other schemes, such as file: or ftp:.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t.body);
    curl_slist* headers = nullptr;
    QByteArray action;
    if (body) {
        // The quotes belong to the header value in SOAP 1.1: the action urn:x/GetA is sent as
        // SOAPAction: "urn:x/GetA".
        action = "SOAPAction: \"" + soapAction.toUtf8() + "\"";
        headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
        headers = curl_slist_append(headers, action.constData());
        // A header name without a value removes the header libcurl would add itself. Otherwise a
        // larger POST could announce "Expect: 100-continue" and wait for a go-ahead before sending
        // its body.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps this pointer and makes no copy, so the caller's body must stay alive and
        // unchanged until curl_easy_perform returns.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    } else {
        // Redirects are followed for a GET only. A redirected POST comes back with its 3xx status,
        // which does not pass Send's test for 200.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        t.ok = true;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.status);
    } else {
        t.error = Http::FailureText(code);
    }
    // The handle refers to the header list during the transfer, so the list is freed only now. For
    // a GET it is null, which curl_slist_free_all accepts.
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    return t;
}

// Without a colon indexOf gives -1 and mid(0) returns the whole name: "tns:PortA" becomes "PortA",
// and "PortA" stays as it is.
QString LocalPart(const QString& qname) { return qname.mid(qname.indexOf(':') + 1); }

std::string Utf8(const QString& s) { return s.toStdString(); }

// pugixml may deliver one document in several chunks, hence the append.
struct StringWriter final : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

[[noreturn]] void Fail(BaroServiceError::Kind kind, const char* source, const QString& text)
{
    throw BaroServiceError(kind, QString::fromUtf8(source), text);
}

[[noreturn]] void Unconvertible(const char* source)
{
    Fail(BaroServiceError::Kind::BadReply, source, QStringLiteral("바로빌 서비스의 응답 형식이 올바르지 않습니다."));
}

// Reads a whole number between low and high, both included; a nil, empty or non-numeric element
// raises BadReply. Text that is no plain integer gets a second try as a double: "1e3" fails
// toLongLong, reads as 1000.0 and goes through Vb::CLng.
int64_t ParseWhole(const pugi::xml_node& node, int64_t low, int64_t high, const char* source)
{
    if (xml::IsNil(node))
        Unconvertible(source);
    const QString text = xml::Text(node).trimmed();
    bool ok = false;
    int64_t v = text.toLongLong(&ok);
    if (!ok) {
        const double d = text.toDouble(&ok);
        // Up to this bound, just under 2^53, a double still holds whole numbers exactly.
        if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e15)
            Unconvertible(source);
        v = Vb::CLng(d);
    }
    // Tested after both ways of reading, so the callers' narrowing casts cannot cut off digits:
    // 70000 for a 16-bit field raises an error here instead of wrapping.
    if (v < low || v > high)
        Unconvertible(source);
    return v;
}

// ---- requests ----

void WriteRecord(pugi::xml_node into, Record& record);

// The text without the characters XML 1.0 cannot carry (control characters other than tab and line
// ends, lone surrogates, U+FFFE and U+FFFF): a strict reader refuses the whole request for one of them.
QString XmlChars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is two QChars and is copied as a unit. Without the extra step of i, the low
        // half would come up alone in the next round and be dropped by the surrogate test below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

// An empty text still produces its element. Escaping of characters such as & and < is left to
// pugixml when the document is saved.
void WriteText(pugi::xml_node parent, const char* name, const QString& text)
{
    parent.append_child(name).text().set(Utf8(XmlChars(text)).c_str());
}

// Writes one child per slot, so positions survive. Slots holding record, nothing, record of a type
// named ItemA go out as ItemA, ItemA with xsi:nil="true", ItemA. A list without records becomes
// `string` elements. The xsi prefix relies on the declaration that Send puts on the envelope.
void WriteList(pugi::xml_node parent, const char* name, const List& list)
{
    pugi::xml_node e = parent.append_child(name);
    // In a list of records an empty slot goes out as a nil item of the records' type.
    const char* recordType = nullptr;
    // The whole list is searched before anything is written, because an empty slot may stand ahead
    // of the first record and needs its type name.
    for (const ListItem& item : list)
        if (item.record && !recordType)
            recordType = item.record->TypeName();
    for (const ListItem& item : list) {
        if (item.record)
            WriteRecord(e.append_child(item.record->TypeName()), *item.record);
        else if (recordType)
            e.append_child(recordType).append_attribute("xsi:nil").set_value("true");
        else
            WriteText(e, "string", item.text);
    }
}

// Elements go out in the order of Fields(). f.value is an untyped pointer whose real type is given
// by f.kind alone, so a field table entry must pair the two correctly. Nested records recurse, so
// a record must not contain itself, directly or through others.
void WriteRecord(pugi::xml_node into, Record& record)
{
    for (const Field& f : record.Fields()) {
        switch (f.kind) {
        case FieldKind::Text: WriteText(into, f.name, *static_cast<QString*>(f.value)); break;
        case FieldKind::Long: into.append_child(f.name).text().set(*static_cast<int32_t*>(f.value)); break;
        case FieldKind::Integer:
            into.append_child(f.name).text().set(static_cast<int>(*static_cast<int16_t*>(f.value)));
            break;
        case FieldKind::Record:
            // A missing record leaves no element at all, unlike an empty text or list, which
            // leaves an empty one.
            if (RecordPtr r = f.getRecord(f.value))
                WriteRecord(into.append_child(f.name), *r);
            break;
        case FieldKind::List: WriteList(into, f.name, *static_cast<List*>(f.value)); break;
        }
    }
}

// Visitor for ArgValue, with one overload for each alternative. parent is mutable because the
// operators are const while append_child is not; it is a light handle, so what is appended lands
// in the request document itself.
struct ArgWriter {
    mutable pugi::xml_node parent;
    const char* name;
    void operator()(const QString& v) const { WriteText(parent, name, v); }
    void operator()(int32_t v) const { parent.append_child(name).text().set(v); }
    void operator()(bool v) const { parent.append_child(name).text().set(v ? "true" : "false"); }
    void operator()(double v) const { parent.append_child(name).text().set(v); }
    void operator()(const RecordPtr& v) const
    {
        if (v)
            WriteRecord(parent.append_child(name), *v);
    }
    void operator()(const QStringList& v) const
    {
        pugi::xml_node e = parent.append_child(name);
        for (const QString& s : v)
            WriteText(e, "string", s);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------

struct SoapClient::Impl {
    // Set as the last step of a successful Init; while it is false, Send raises NotReady with
    // setupError as the reason.
    bool ready = false;
    QString setupError;
    // Must be set before the type map and the description are read, as both are matched against
    // it. It also becomes the namespace of each request.
    QString ns;
    QString endpoint;
    // Operation name to SOAPAction. It doubles as the list of known operations: Send refuses a
    // name that is not in it.
    std::map<QString, QString> actions;
    // Owns the nodes that `types` points to, so the two have to be renewed together.
    pugi::xml_document typeMap;
    std::map<QString, pugi::xml_node> types; // service type name -> its `type` element
    std::shared_ptr<IGCTMObjectFactory> factory;

    bool ReadTypeMap(const QString& text, const QString& serviceName);
    bool ReadDescription(const QByteArray& wsdl, const QString& serviceName, const QString& portName);

    // result is a handle into doc and is valid only as long as doc lives, so the Call methods keep
    // the Reply until conversion is done.
    struct Reply {
        pugi::xml_document doc;
        pugi::xml_node result;
    };
    void Send(const char* operation, const Args& args, Reply& reply, bool wantResult);

    RecordPtr NewRecord(const QString& typeName);
    void Fill(Record& record, const pugi::xml_node& node, const char* source);
    List ReadList(const pugi::xml_node& node, const char* source);
};

// Finds the service by name, gathers the IDs of its generic mappers, then indexes the types that
// use one of them. A service with no matching type still counts as read.
bool SoapClient::Impl::ReadTypeMap(const QString& text, const QString& serviceName)
{
    if (!typeMap.load_string(Utf8(text).c_str()))
        return false;
    pugi::xml_node service;
    for (pugi::xml_node s : typeMap.child("servicemapping").children("service"))
        if (QString::fromUtf8(s.attribute("name").value()) == serviceName)
            service = s;
    if (!service)
        return false;
    QStringList mappers;
    for (pugi::xml_node u : service.children("using"))
        if (std::strcmp(u.attribute("PROGID").value(), kGenericMapper) == 0)
            mappers << QString::fromUtf8(u.attribute("ID").value());
    for (pugi::xml_node t : service.child("types").children("type")) {
        // A type of another mapper or namespace is left out, so NewRecord will not make it.
        if (!mappers.contains(QString::fromUtf8(t.attribute("uses").value())) ||
            QString::fromUtf8(t.attribute("targetNamespace").value()) != ns)
            continue;
        types[QString::fromUtf8(t.attribute("name").value())] = t;
    }
    return true;
}

// Follows the description from service to port to address for the endpoint, then from the port's
// binding to its operations for the actions. Elements are compared by local name, since each
// document chooses its own prefixes. On failure setupError holds the reason.
bool SoapClient::Impl::ReadDescription(const QByteArray& wsdl, const QString& serviceName, const QString& portName)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(wsdl.constData(), static_cast<size_t>(wsdl.size()))) {
        setupError = QStringLiteral("서비스 설명을 읽을 수 없습니다.");
        return false;
    }
    const pugi::xml_node defs = xml::FirstElement(doc);
    if (std::strcmp(xml::LocalName(defs), "definitions") != 0 || xml::NamespaceOf(defs) != xml::kWsdlNs) {
        setupError = QStringLiteral("서비스 설명을 읽을 수 없습니다.");
        return false;
    }
    if (QString::fromUtf8(defs.attribute("targetNamespace").value()) != ns) {
        setupError = QStringLiteral("서비스 설명의 네임스페이스가 다릅니다.");
        return false;
    }
    pugi::xml_node port;
    for (pugi::xml_node s = defs.first_child(); s; s = s.next_sibling())
        if (std::strcmp(xml::LocalName(s), "service") == 0 && QString::fromUtf8(s.attribute("name").value()) == serviceName)
            for (pugi::xml_node p = s.first_child(); p; p = p.next_sibling())
                if (std::strcmp(xml::LocalName(p), "port") == 0 && QString::fromUtf8(p.attribute("name").value()) == portName)
                    port = p;
    // If no port matched, this asks a null node for a child, which in pugixml gives a null node
    // again. The namespace test then tells a SOAP 1.1 port from others that also have an `address`
    // element.
    const pugi::xml_node address = xml::Child(port, "address");
    if (!port || !address || xml::NamespaceOf(address) != xml::kWsdlSoap11Ns) {
        setupError = QStringLiteral("서비스 설명에 %1 포트가 없습니다.").arg(portName);
        return false;
    }
    // A relative address has an empty scheme and is refused here.
    const QUrl location(QString::fromUtf8(address.attribute("location").value()));
    if (!location.isValid() || (location.scheme() != "http" && location.scheme() != "https")) {
        setupError = QStringLiteral("서비스 주소가 올바르지 않습니다.");
        return false;
    }
    endpoint = location.toString();
    // The attribute is a qualified name such as "tns:BindA", while the binding carries the bare
    // name "BindA".
    const QString bindingName = LocalPart(QString::fromUtf8(port.attribute("binding").value()));
    for (pugi::xml_node b = defs.first_child(); b; b = b.next_sibling()) {
        if (std::strcmp(xml::LocalName(b), "binding") != 0 || QString::fromUtf8(b.attribute("name").value()) != bindingName)
            continue;
        for (pugi::xml_node op = b.first_child(); op; op = op.next_sibling()) {
            if (std::strcmp(xml::LocalName(op), "operation") != 0)
                continue;
            // The inner element has the same local name as the outer one but belongs to the SOAP
            // namespace and holds the soapAction. An operation without it is not recorded.
            const pugi::xml_node soapOp = xml::Child(op, "operation");
            if (soapOp && xml::NamespaceOf(soapOp) == xml::kWsdlSoap11Ns)
                actions[QString::fromUtf8(op.attribute("name").value())] =
                    QString::fromUtf8(soapOp.attribute("soapAction").value());
        }
    }
    if (actions.empty()) {
        setupError = QStringLiteral("서비스 설명에 작업이 없습니다.");
        return false;
    }
    return true;
}

// Returns normally only after a reply that answers this operation; everything else is thrown. With
// wantResult, reply.result is then a present element, though it may be nil.
void SoapClient::Impl::Send(const char* operation, const Args& args, Reply& reply, bool wantResult)
{
    if (!ready)
        Fail(BaroServiceError::Kind::NotReady, operation,
             QStringLiteral("바로빌 서비스에 연결할 수 없습니다. (%1)").arg(setupError));
    const auto action = actions.find(QString::fromUtf8(operation));
    if (action == actions.end())
        Fail(BaroServiceError::Kind::NotReady, operation,
             QStringLiteral("바로빌 서비스에 %1 작업이 없습니다.").arg(QString::fromUtf8(operation)));

    // The declaration is written once, before the envelope; pugixml writes none of its own.
    pugi::xml_document request;
    pugi::xml_node env = request.append_child("soap:Envelope");
    env.append_attribute("xmlns:soap") = xml::kSoapEnvelopeNs;
    env.append_attribute("xmlns:xsi") = xml::kSchemaInstanceNs;
    env.append_attribute("xmlns:xsd") = xml::kSchemaNs;
    pugi::xml_node op = env.append_child("soap:Body").append_child(operation);
    // As the default namespace it also covers the argument elements below, which are written
    // without a prefix.
    op.append_attribute("xmlns") = Utf8(ns).c_str();
    for (const Arg& a : args)
        std::visit(ArgWriter{op, a.name}, a.value);
    StringWriter w;
    request.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const QByteArray body = QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + QByteArray::fromStdString(w.out);

    // a call that only reads (Get…, Check…) goes out as it is; any other is a write of the window
    // and passes its guard: a refusal is told as the call's error
    const QString name = QString::fromUtf8(operation);
    // The prefixes are compared with case, so a name starting with "get" would count as a write.
    // The guard runs before Perform, so a refused call sends nothing.
    if (!name.startsWith(QLatin1String("Get")) && !name.startsWith(QLatin1String("Check")))
        if (QString refused; Runner::WriteRefused(&refused))
            Fail(BaroServiceError::Kind::NotReady, operation, refused);
    // Sent once, with no retry. A transport error does not prove that the service did nothing:
    // after a time-out the operation may still have been carried out.
    const Transfer t = Perform(endpoint, &body, action->second);
    if (!t.ok)
        Fail(BaroServiceError::Kind::Transport, operation,
             QStringLiteral("바로빌 서비스에 연결할 수 없습니다. (%1)").arg(t.error));
    const QString unreadable = QStringLiteral("바로빌 서비스의 응답을 읽을 수 없습니다. (HTTP %1)").arg(t.status);
    // The status is not judged yet, because SOAP 1.1 faults arrive with HTTP 500 and their text
    // would be lost. load_buffer copies the bytes, so reply.doc does not depend on t.
    if (!reply.doc.load_buffer(t.body.constData(), static_cast<size_t>(t.body.size())))
        Fail(BaroServiceError::Kind::BadReply, operation, unreadable);
    const pugi::xml_node envelope = xml::FirstElement(reply.doc);
    const pugi::xml_node soapBody = xml::Child(envelope, "Body");
    if (std::strcmp(xml::LocalName(envelope), "Envelope") != 0 || xml::NamespaceOf(envelope) != xml::kSoapEnvelopeNs ||
        !soapBody)
        Fail(BaroServiceError::Kind::BadReply, operation, unreadable);
    const pugi::xml_node answer = xml::FirstElement(soapBody);
    if (std::strcmp(xml::LocalName(answer), "Fault") == 0) {
        const QString code = xml::Text(xml::Child(answer, "faultcode")).trimmed();
        const QString text = xml::Text(xml::Child(answer, "faultstring"));
        // A fault without a code is treated as an unreadable reply, so a Fault error always
        // carries a code.
        if (code.isEmpty())
            Fail(BaroServiceError::Kind::BadReply, operation, unreadable);
        throw BaroServiceError(BaroServiceError::Kind::Fault, QString::fromUtf8(operation), text, code);
    }
    // A call of GetA has to be answered with status 200 and an element GetAResponse, whose result
    // is then GetAResult.
    if (t.status != 200 || QString::fromUtf8(xml::LocalName(answer)) != QString::fromUtf8(operation) + "Response")
        Fail(BaroServiceError::Kind::BadReply, operation, unreadable);
    if (!wantResult)
        return;
    reply.result = xml::Child(answer, (std::string(operation) + "Result").c_str());
    if (!reply.result)
        Fail(BaroServiceError::Kind::BadReply, operation, QStringLiteral("바로빌 서비스의 응답에 결과가 없습니다."));
}

// Gives none if the type is not in the map or no factory is set. The callers differ: Fill and
// CallRecord raise an error, ReadList falls back to text.
RecordPtr SoapClient::Impl::NewRecord(const QString& typeName)
{
    const auto t = types.find(typeName);
    if (t == types.end() || !factory)
        return nullptr;
    return factory->IGCTMObjectFactory_CreateObject(t->second);
}

// Matches child elements to fields by name without regard to case, so their order is free. A field
// with no element keeps the value it had when the object was made; if an element is repeated, the
// last one wins.
void SoapClient::Impl::Fill(Record& record, const pugi::xml_node& node, const char* source)
{
    // f points into this vector, so it has to outlive the loop.
    std::vector<Field> fields = record.Fields();
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const QString name = QString::fromUtf8(xml::LocalName(c));
        const Field* f = nullptr;
        for (const Field& candidate : fields)
            if (name.compare(QLatin1String(candidate.name), Qt::CaseInsensitive) == 0)
                f = &candidate;
        if (!f)
            continue; // an element this program does not know
        switch (f->kind) {
        // A nil text becomes empty, whereas a nil number raises an error in ParseWhole.
        case FieldKind::Text: *static_cast<QString*>(f->value) = xml::IsNil(c) ? QString() : xml::Text(c); break;
        case FieldKind::Long:
            *static_cast<int32_t*>(f->value) = static_cast<int32_t>(
                ParseWhole(c, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), source));
            break;
        case FieldKind::Integer:
            *static_cast<int16_t*>(f->value) = static_cast<int16_t>(
                ParseWhole(c, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), source));
            break;
        case FieldKind::Record: {
            RecordPtr r;
            if (!xml::IsNil(c)) {
                r = NewRecord(QString::fromUtf8(f->recordType));
                if (!r)
                    Unconvertible(source);
                Fill(*r, c, source);
            }
            // A nil element passes on a null pointer. If the field does not accept the object, the
            // reply counts as unconvertible.
            if (!f->setRecord(f->value, r))
                Unconvertible(source);
            break;
        }
        case FieldKind::List: *static_cast<List*>(f->value) = ReadList(c, source); break;
        }
    }
}

// Counterpart of WriteList: each child element gives one slot, and a nil child an empty one, so
// the positions match the reply.
List SoapClient::Impl::ReadList(const pugi::xml_node& node, const char* source)
{
    List list;
    if (xml::IsNil(node))
        return list;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        ListItem item;
        // The element's own name is taken as the type name. An unknown name, such as `string` when
        // no such type is mapped, is no error and makes the slot a text.
        if (!xml::IsNil(c))
            item.record = NewRecord(QString::fromUtf8(xml::LocalName(c)));
        if (item.record)
            Fill(*item.record, c, source);
        else if (!xml::IsNil(c))
            item.text = xml::Text(c);
        list.push_back(std::move(item));
    }
    return list;
}

// ---------------------------------------------------------------------------------------------

SoapClient::SoapClient()
    : d(std::make_unique<Impl>())
{
    // Gives Send a reason to report if a call is made before Init.
    d->setupError = QStringLiteral("설정되지 않았습니다.");
}

SoapClient::~SoapClient() = default;

// May be called again: the client is marked as not ready first, so a failure at any step leaves
// calls refused.
bool SoapClient::Init(const QString& wsdlAddress, const QString& typeMap, const QString& serviceName,
                      const QString& portName, const QString& serviceNamespace)
{
    d->ready = false;
    d->ns = serviceNamespace;
    d->actions.clear();
    // Done before ReadTypeMap loads the document again, since loading destroys the nodes these
    // handles point to.
    d->types.clear();
    if (!d->ReadTypeMap(typeMap, serviceName)) {
        d->setupError = QStringLiteral("형식 매핑을 읽을 수 없습니다.");
        return false;
    }
    if (wsdlAddress.trimmed().isEmpty()) {
        d->setupError = QStringLiteral("바로빌 서비스 주소가 설정되어 있지 않습니다. 프로그램 관리자에게 바로빌 서비스 "
                                       "주소를 설정해 달라고 요청하세요.");
        return false;
    }
    const Transfer t = Perform(wsdlAddress, nullptr, {});
    if (!t.ok) {
        d->setupError = t.error;
        return false;
    }
    // Perform reports an error page as a completed transfer, so the status needs its own test.
    if (t.status != 200) {
        d->setupError = QStringLiteral("서비스 설명을 받지 못했습니다. (HTTP %1)").arg(t.status);
        return false;
    }
    if (!d->ReadDescription(t.body, serviceName, portName))
        return false;
    d->ready = true;
    d->setupError.clear();
    return true;
}

bool SoapClient::IsReady() const { return d->ready; }
QString SoapClient::SetupError() const { return d->setupError; }
// Init does not touch the factory, so it may be set before or after; it is needed once a reply
// contains records.
void SoapClient::SetObjectFactory(std::shared_ptr<IGCTMObjectFactory> factory) { d->factory = std::move(factory); }
QString SoapClient::Endpoint() const { return d->endpoint; }

// An unknown operation and one with an empty action both give the empty text.
QString SoapClient::SoapAction(const QString& operation) const
{
    const auto a = d->actions.find(operation);
    return a == d->actions.end() ? QString() : a->second;
}

// No result element is required, but a fault or a reply to another operation still raises.
void SoapClient::CallVoid(const char* operation, const Args& args)
{
    Impl::Reply r;
    d->Send(operation, args, r, false);
}

int32_t SoapClient::CallLong(const char* operation, const Args& args)
{
    Impl::Reply r;
    d->Send(operation, args, r, true);
    return static_cast<int32_t>(
        ParseWhole(r.result, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), operation));
}

double SoapClient::CallDouble(const char* operation, const Args& args)
{
    Impl::Reply r;
    d->Send(operation, args, r, true);
    bool ok = false;
    const double v = xml::Text(r.result).trimmed().toDouble(&ok);
    if (xml::IsNil(r.result) || !ok || !std::isfinite(v))
        Unconvertible(operation);
    return v;
}

// The caller cannot tell a nil answer from an empty one.
QString SoapClient::CallText(const char* operation, const Args& args)
{
    Impl::Reply r;
    d->Send(operation, args, r, true);
    return xml::IsNil(r.result) ? QString() : xml::Text(r.result);
}

// Call<T> casts the returned pointer statically, without a check of its own. The comparison of
// TypeName here is what makes that cast valid, so it must stay ahead of the return.
RecordPtr SoapClient::CallRecord(const char* operation, const char* typeName, const Args& args)
{
    Impl::Reply r;
    d->Send(operation, args, r, true);
    if (xml::IsNil(r.result))
        return nullptr;
    RecordPtr record = d->NewRecord(QString::fromUtf8(typeName));
    if (!record || std::strcmp(record->TypeName(), typeName) != 0)
        Unconvertible(operation);
    d->Fill(*record, r.result, operation);
    return record;
}

// ReadList deals with nil itself, so no test is needed here.
List SoapClient::CallList(const char* operation, const Args& args)
{
    Impl::Reply r;
    d->Send(operation, args, r, true);
    return d->ReadList(r.result, operation);
}

} // namespace barobill
