#pragma once
// A SOAP 1.1 client for document/literal services: the service description (WSDL) is read once, at
// Init, and gives the endpoint and every operation's SOAPAction; an operation is called by name with
// its arguments in order, each sent as an element of the service namespace; records go out and come
// back by field name, the type map (WSML text) naming the service types that the object factory makes.
//
// Every failure of a call is raised as BaroServiceError with number -2147221504 and the operation's
// name as source: a SOAP fault (the fault text as description), a client that could not be set up, a
// transport failure, a reply that is no SOAP message or lacks its result, and a result that cannot be
// converted to the declared type. No failure comes back as an empty or zero value.
//
// Requests go through the proxy of the user's environment (http_proxy, https_proxy, no_proxy);
// loopback addresses never do. One request may take barobill/timeout seconds (default 60).
#include "invoicing/barobill/BaroRecords.h"
#include "shell/VbError.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace barobill {

class BaroServiceError : public VbError {
public:
    enum class Kind {
        Fault,     // the service answered with a SOAP fault
        NotReady,  // the client could not be set up (no description, no such service or port)
        Transport, // no answer: connection refused or dropped, time-out
        BadReply   // an answer that is no SOAP reply, lacks the result, or cannot be converted
    };
    // The first number of the range for errors defined by objects (hexadecimal 80040000).
    static constexpr int32_t kNumber = -2147221504;

    BaroServiceError(Kind kind, QString source, QString description, QString faultCode = {});
    Kind kind() const { return kind_; }
    const QString& faultCode() const { return faultCode_; }

private:
    Kind kind_;
    QString faultCode_;
};

// One argument value: text, Long, Boolean, Double, a record (none is left out), a list of texts.
using ArgValue = std::variant<QString, int32_t, bool, double, RecordPtr, QStringList>;
struct Arg {
    const char* name;
    ArgValue value;
};
using Args = std::vector<Arg>;

class SoapClient {
public:
    SoapClient();
    ~SoapClient();
    SoapClient(const SoapClient&) = delete;
    SoapClient& operator=(const SoapClient&) = delete;

    // Reads the type map and the service description; false when the client could not be set up
    // (SetupError tells why; calls then raise NotReady).
    bool Init(const QString& wsdlAddress, const QString& typeMap, const QString& serviceName,
              const QString& portName, const QString& serviceNamespace);
    bool IsReady() const;
    QString SetupError() const;
    // The client property "GCTMObjectFactory": the factory is held by the client from here on.
    void SetObjectFactory(std::shared_ptr<IGCTMObjectFactory> factory);

    // From the description.
    QString Endpoint() const;
    QString SoapAction(const QString& operation) const;

    void CallVoid(const char* operation, const Args& args);
    int32_t CallLong(const char* operation, const Args& args);
    double CallDouble(const char* operation, const Args& args);
    // An xsi:nil answer is the empty text.
    QString CallText(const char* operation, const Args& args);
    // A record of the declared type, or none when the service answered with nil.
    RecordPtr CallRecord(const char* operation, const char* typeName, const Args& args);
    template <class T> std::shared_ptr<T> Call(const char* operation, const Args& args)
    {
        return std::static_pointer_cast<T>(CallRecord(operation, T::kTypeName, args));
    }
    // The list as the service sent it, in its order; nil is the empty list.
    List CallList(const char* operation, const Args& args);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace barobill
