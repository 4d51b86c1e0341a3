#pragma once
// A fake Barobill on 127.0.0.1: the tax-invoice service (TI.asmx) and the SMS service (SMS.asmx), each
// serving its own service description (?WSDL) and answering SOAP 1.1 document/literal requests with
// scripted replies. Every request body is first read by a strict XML parser (expat, with namespaces):
// one XML declaration at most and only at the very start, version 1.0, UTF-8, no DTD, every prefix
// bound, one root, well-formed throughout. It is then checked against the description it serves: HTTP
// method, path, content type and SOAPAction, the envelope, the operation element, its parameters'
// names, order, namespace and value types, and the fields of records and arrays. A request that breaks
// any of it is refused as an asmx service refuses it (HTTP 500 with a soap:Client fault, or 415 for
// another content type) and listed in Violations().
#include "LoopbackHttp.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace fakebaro {

// One received element: a parameter, a record field, an array item.
struct Value {
    QString name;
    QString text;
    bool nil = false;
    std::vector<Value> children;
    // First child of that name; an empty value when there is none.
    const Value& operator[](const QString& child) const;
    bool Has(const QString& child) const;
    QStringList Names() const;
};

struct Call {
    QString service; // "TI" or "SMS"
    QString operation;
    QString soapAction;
    Value request; // the operation element; its children are the parameters in the order received
    QByteArray body; // the request body as it arrived
    QStringList ParamNames() const { return request.Names(); }
    const Value& operator[](const QString& param) const { return request[param]; }
};

struct Reply {
    enum class Kind { Result, NoResult, Fault, Raw, Drop };
    Kind kind = Kind::Result;
    QString resultXml; // inner XML of the <...Result> element
    bool nil = false;
    QString faultCode, faultString;
    QByteArray raw;
    int status = 200;
    int delayMs = 0; // wait before answering
    std::vector<qsizetype> pieces; // the answer split on the wire (see HttpResponse)
    bool chunked = false;
    qsizetype cutAt = -1; // a short answer: the connection closes after this many body bytes

    static Reply Text(const QString& text); // escaped
    static Reply Xml(const QString& innerXml);
    static Reply Nil();
    static Reply NoResult(); // the response element without its result
    static Reply Fault(const QString& text, const QString& code = "soap:Server");
    static Reply Raw(const QByteArray& body, int status = 200);
    static Reply Drop(); // connection closed without an answer
    // An HTML error page as IIS or a proxy answers it.
    static Reply Html(const QByteArray& page, int status = 503);
    // This answer sent in pieces ending at these body offsets (chunked: as HTTP chunks).
    Reply Split(std::vector<qsizetype> ends, bool asChunks = false) const;
    // This answer cut after `bytes` bytes of its body.
    Reply Cut(qsizetype bytes) const;
};

// "<name><f1>v1</f1>...</name>" with the values escaped.
QString RecordXml(const QString& name, const std::vector<std::pair<QString, QString>>& fields);
QString Escape(const QString& text);

class FakeBarobill {
public:
    FakeBarobill();
    ~FakeBarobill();

    QString BaseUrl() const { return server_->baseUrl(); }
    QString TiWsdlUrl() const { return BaseUrl() + "/TI.asmx?WSDL"; }
    QString SmsWsdlUrl() const { return BaseUrl() + "/SMS.asmx?WSDL"; }
    QString Namespace() const { return BaseUrl() + "/"; }
    // Points barobill/ti_wsdl and barobill/sms_wsdl at this fake (Config overrides).
    void UseInSettings() const;

    // Scripted answers of an operation (both services); unscripted ones answer 0, "" or an empty record.
    void Answer(const QString& operation, Reply reply);
    void Answer(const QString& operation, std::function<Reply(const Call&)> handler);

    // Description variants.
    void SetDescriptionNamespace(const QString& ns);
    void SetEndpointPath(const QString& service, const QString& path);
    void SetSoapActionPrefix(const QString& prefix);
    // Answers description requests with this reply instead; nullopt serves the description again.
    void SetDescriptionReply(std::optional<Reply> reply);

    // What arrived.
    std::vector<Call> Calls() const;
    std::vector<Call> Calls(const QString& operation) const;
    QStringList Violations() const;
    // The violations so far, which are then forgotten (for tests that send broken requests on purpose).
    QStringList TakeViolations();
    int DescriptionRequests(const QString& service) const;
    QString Description(const QString& service) const;
    // The names the description declares for an operation's parameters.
    QStringList DeclaredParams(const QString& service, const QString& operation) const;
    QStringList Operations(const QString& service) const;

private:
    HttpResponse Handle(const HttpRequest& request);
    HttpResponse HandleSoap(const QString& service, const HttpRequest& request);

    std::unique_ptr<LoopbackHttpServer> server_;
    mutable std::mutex lock_;
    std::map<QString, std::function<Reply(const Call&)>> answers_;
    std::vector<Call> calls_;
    QStringList violations_;
    std::map<QString, int> descriptionRequests_;
    QString descriptionNs_;
    std::map<QString, QString> endpointPaths_;
    QString actionPrefix_;
    std::optional<Reply> descriptionReply_;
};

} // namespace fakebaro
