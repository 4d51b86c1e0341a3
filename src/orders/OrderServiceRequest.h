#pragma once
// OrderServiceRequest: one call of an operation of the order web service. A form POST to
// web/central + "/web.order/OrderRequest.asmx/<operation>" with the header Content-Type
// "application/x-www-form-urlencoded"; the body is "key=value" pairs in the order added, joined by
// "&", in code page 949. Inside a value only "%", "&", "+" and "=" are escaped (%25 %26 %2B %3D), so a
// typed "&" can never add a field; the company id of the list operations travels percent-encoded
// whole (its UTF-8 bytes, every one as %XX). The time-out is the shell's http/timeout.
//
//   OrderServiceRequest req("ORDER_LIST_PRIVATE");
//   req.EncodedId("ID", gCompanyId).Field("Gubun", "0").Field("Eday1", from).Field("Eday2", to);
//   if (!req.Send()) return;                 // not sent / no reply: the data-error message was shown
//   if (!req.IsXml()) { MsgBox("결과 조회 실패"); return; }
//   for (const OrderRow& row : req.Details()) row["IDX"] ...   // a missing element throws
//   bool done = req.ResultOk();              // some /ROOT/LIST/RESULT has STATUS exactly "OK"
//
// A failed send (no address, refused, dropped, timed out) is never taken for a lost database
// connection: nothing is reopened and nothing is sent again.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}

// A DETAIL element that lacks a child the caller reads.
class MissingElement : public std::runtime_error {
public:
    explicit MissingElement(QString name);
    const QString& name() const { return name_; }
    // The data-error message for it ("에러번호 : 91" ...).
    void Show() const;

private:
    QString name_;
};

// One DETAIL row of a list reply: its child elements' texts by name (the reply stays loaded while a
// row of it exists).
class OrderRow {
public:
    OrderRow() = default;
    OrderRow(std::shared_ptr<const pugi::xml_document> doc, pugi::xml_node_struct* node)
        : doc_(std::move(doc)), node_(node)
    {
    }
    // The element's text; throws MissingElement when the row has no such element.
    QString operator[](const char* name) const;
    bool Has(const char* name) const;
    pugi::xml_node_struct* Node() const { return node_; }

private:
    std::shared_ptr<const pugi::xml_document> doc_;
    pugi::xml_node_struct* node_ = nullptr;
};

// Reads the rows of a list by a fixed set of element names: the names are resolved once per load,
// each row's children walked once (rows of one reply mostly repeat the same order).
class OrderRowReader {
public:
    explicit OrderRowReader(std::vector<const char*> names);
    // out[i] (one per name): the UTF-8 text of the row's first element named names[i]; a null
    // view when the row has none. The views live as long as the reply; a reader reads the rows of
    // one reply only.
    void Read(const OrderRow& row, QByteArrayView* out);

private:
    int slotOf(const char* name) const;
    std::vector<const char*> names_;
    // Per child position of the row read before: its name and slot (-1: a name not asked for).
    std::vector<std::pair<const char*, int>> lastOrder_;
};

class OrderServiceRequest {
public:
    explicit OrderServiceRequest(QString operation);
    ~OrderServiceRequest();
    OrderServiceRequest(OrderServiceRequest&&) noexcept;
    OrderServiceRequest& operator=(OrderServiceRequest&&) noexcept;

    // A value sent as it stands (code page 949), only "%", "&", "+", "=" escaped.
    OrderServiceRequest& Field(const QString& key, const QString& value);
    // A value sent as its UTF-8 bytes, every byte as %XX (the company id of the list operations).
    OrderServiceRequest& EncodedId(const QString& key, const QString& value);

    const QString& Operation() const { return operation_; }
    // The operation's address; empty while web/central holds no usable address.
    QString Url() const;
    // The body bytes as they are sent.
    QByteArray Body() const;

    // Sends the request and loads its reply. False when no reply came: the message (the missing
    // address, or the data-error message with libcurl's code) has been shown.
    bool Send();
    // How an action request ended: a reply came; certainly nothing reached the service (the message
    // has been shown); or the request may have reached it and its reply was lost (a time-out, a
    // connection closed or cut after sending): nothing is shown, the caller says the outcome is
    // unknown.
    enum class Sent { Replied, NotSent, ReplyLost };
    Sent SendAction();
    // The reply body loaded as a well-formed XML document (an empty body is not XML).
    bool IsXml() const { return xml_; }
    // The reply is a list: XML with a /ROOT/LIST element that holds DETAIL rows only, or nothing.
    bool IsRowList() const;
    // The rows at /ROOT/LIST/DETAIL in document order.
    std::vector<OrderRow> Details() const;
    // Some element at /ROOT/LIST/RESULT has a STATUS child whose text is exactly "OK".
    bool ResultOk() const;

    // Escapes "%", "&", "+" and "=" of a value.
    static QString EscapeValue(const QString& value);
    // Loads a reply body as XML (declared euc-kr / ks_c_5601 / cp949 bodies decoded from code page 949).
    static bool LoadXml(pugi::xml_document& doc, const QByteArray& body);

private:
    Sent send(bool quietWhenLost);
    QString operation_;
    QString text_;
    bool xml_ = false;
    std::shared_ptr<pugi::xml_document> doc_;
};

namespace OrderWeb {
// A base address setting ("web/product", "web/brand", "mapsearch/url") without a trailing "/", or
// empty when it holds no usable http(s) address.
QString BaseUrl(const QString& key);
} // namespace OrderWeb
