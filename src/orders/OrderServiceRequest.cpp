/*
 * Builds the form text of one call, posts it and parses the reply into an XML document that the
 * list rows then point into. Field and EncodedId append to text_; Send and SendAction both go
 * through send(), which replaces xml_ and doc_; IsRowList, Details and ResultOk read those two
 * afterwards. An OrderRow shares ownership of the document, so it outlives the request and a
 * second send. The views OrderRowReader hands out own nothing, so a row or the request has to stay
 * alive while they are used.
 */
#include "orders/OrderServiceRequest.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Db.h"
#include "shell/Http.h"
#include "shell/modMain.h"
#include "shell/WindowReads.h"

#include <QUrl>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

// The base class is initialised before name_, so name is still whole when the message text is made
// from it.
MissingElement::MissingElement(QString name)
    : std::runtime_error("missing element " + name.toStdString()), name_(std::move(name))
{
}

void MissingElement::Show() const
{
    ShowDataError(QStringLiteral("91"), QStringLiteral("응답에 %1 항목이 없습니다.").arg(name_));
}

QString OrderRow::operator[](const char* name) const
{
    // A default-made row has a null node; pugixml answers an empty handle for its children, so
    // reading one throws instead of crashing. An element that is present but empty gives an empty
    // string, not an exception.
    const pugi::xml_node e = pugi::xml_node(node_).child(name);
    if (!e)
        throw MissingElement(QString::fromLatin1(name));
    return QString::fromUtf8(e.child_value());
}

bool OrderRow::Has(const char* name) const
{
    return bool(pugi::xml_node(node_).child(name));
}

OrderRowReader::OrderRowReader(std::vector<const char*> names) : names_(std::move(names)) {}

// With a name listed twice the first slot wins, so the later one stays a null view.
int OrderRowReader::slotOf(const char* name) const
{
    for (size_t i = 0; i < names_.size(); ++i)
        if (std::strcmp(names_[i], name) == 0)
            return int(i);
    return -1;
}

void OrderRowReader::Read(const OrderRow& row, QByteArrayView* out)
{
    // The names of the row before stay readable: all rows are of one reply.
    std::fill(out, out + names_.size(), QByteArrayView());
    // k is the position among all child nodes, text nodes included, so it indexes lastOrder_ the
    // same way for each row.
    size_t k = 0;
    for (pugi::xml_node e = pugi::xml_node(row.Node()).first_child(); e; e = e.next_sibling(), ++k) {
        const char* name = e.name(); // "" for text between the elements: no slot
        // k grows by one, so this adds one entry at a time; its "" and -1 already fit an unnamed
        // node, which therefore needs no search.
        if (k >= lastOrder_.size())
            lastOrder_.resize(k + 1, {"", -1});
        auto& [lastName, slot] = lastOrder_[k];
        // The same name at this place as in the row before: no search.
        if (std::strcmp(lastName, name) != 0) {
            lastName = name;
            slot = slotOf(name);
        }
        // isNull means "not filled yet": an empty element gives a view of length 0 with a non-null
        // pointer, so it counts as found and a second element of the same name cannot overwrite
        // the first.
        if (slot >= 0 && out[slot].isNull()) {
            const char* value = e.child_value();
            out[slot] = QByteArrayView(value, qsizetype(std::strlen(value)));
        }
    }
}

OrderServiceRequest::OrderServiceRequest(QString operation) : operation_(std::move(operation)) {}
OrderServiceRequest::~OrderServiceRequest() = default;
OrderServiceRequest::OrderServiceRequest(OrderServiceRequest&&) noexcept = default;
OrderServiceRequest& OrderServiceRequest::operator=(OrderServiceRequest&&) noexcept = default;

// Goes once over the original characters, so the "%" signs it inserts are not escaped again:
// "A&B=5%" becomes "A%26B%3D5%25". A typed "%26" becomes "%2526" and decodes back to what was
// typed.
QString OrderServiceRequest::EscapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '%': out += QLatin1String("%25"); break;
        case '&': out += QLatin1String("%26"); break;
        case '+': out += QLatin1String("%2B"); break;
        case '=': out += QLatin1String("%3D"); break;
        default: out += c;
        }
    }
    return out;
}

// Only the value is escaped; a key goes in as given, so it must not hold "&" or "=".
OrderServiceRequest& OrderServiceRequest::Field(const QString& key, const QString& value)
{
    if (!text_.isEmpty())
        text_ += '&';
    text_ += key + '=' + EscapeValue(value);
    return *this;
}

OrderServiceRequest& OrderServiceRequest::EncodedId(const QString& key, const QString& value)
{
    if (!text_.isEmpty())
        text_ += '&';
    text_ += key + '=';
    static const char hex[] = "0123456789ABCDEF";
    // The bytes are unsigned, so both hex indexes stay within 0 to 15: "가" is EA B0 80 in UTF-8
    // and becomes "%EA%B0%80". The result is plain ASCII, which Body's code page step leaves as it
    // is.
    for (unsigned char b : value.toUtf8()) {
        text_ += '%';
        text_ += QChar(hex[b >> 4]);
        text_ += QChar(hex[b & 15]);
    }
    return *this;
}

QString OrderServiceRequest::Url() const
{
    const QString base = Config::WebCentralBase();
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/web.order/OrderRequest.asmx/") + operation_;
}

// Encoding after the escaping is sound because no trail byte of a code page 949 character equals
// "%", "&", "+" or "=".
QByteArray OrderServiceRequest::Body() const
{
    return Cp949::Encode(text_);
}

namespace {

// True for an empty body too, since all_of holds on an empty range.
bool blank(const QByteArray& body)
{
    return std::all_of(body.begin(), body.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// A declared Korean code page ("euc-kr", "ks_c_5601", "cp949" in the declaration).
bool declaresCp949(const QByteArray& body)
{
    // The declaration must start at the very first byte; after a byte order mark or a blank the
    // body goes to the parser undecoded.
    const QByteArray head = body.left(200).toLower();
    return head.startsWith("<?xml") && (head.contains("euc-kr") || head.contains("ks_c_5601") || head.contains("cp949"));
}

// A reply parsed in place: the document's texts point into the buffer it keeps.
struct ParsedReply {
    // Declared before doc and so destroyed after it. Changing the buffer once doc is parsed would
    // leave its names and texts dangling.
    QByteArray buffer;
    pugi::xml_document doc;
};

} // namespace

// load_buffer works on a copy, so neither body nor the local utf8 has to outlive the call.
bool OrderServiceRequest::LoadXml(pugi::xml_document& doc, const QByteArray& body)
{
    if (blank(body))
        return false;
    // A declared Korean code page is decoded here; everything else is left to the parser (UTF-8/16).
    pugi::xml_parse_result r;
    if (declaresCp949(body)) {
        // The encoding is given outright because the decoded text is UTF-8 while its declaration
        // still names the Korean page.
        const QByteArray utf8 = Cp949::Decode(body).toUtf8();
        r = doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    } else {
        r = doc.load_buffer(body.constData(), size_t(body.size()), pugi::parse_default, pugi::encoding_auto);
    }
    return r && doc.document_element();
}

// A lost reply also ends as false here, with the message shown, so false does not prove that the
// service did nothing. True says only that a reply came, not that it is XML.
bool OrderServiceRequest::Send()
{
    return send(false) == Sent::Replied;
}

OrderServiceRequest::Sent OrderServiceRequest::SendAction()
{
    return send(true);
}

OrderServiceRequest::Sent OrderServiceRequest::send(bool quietWhenLost)
{
    // Cleared before anything can fail, so after a failed send the readers find no rows and no OK
    // rather than the reply before.
    xml_ = false;
    doc_.reset();
    const QString url = Url();
    if (url.isEmpty()) {
        modMain::ShowNoWebAddress(QStringLiteral("주문 서비스"), QStringLiteral("주문 요청"));
        return Sent::NotSent;
    }
    // a list fills the window (it counts as the window's read); any other request is a write
    std::optional<WindowReads::ServiceRead> reads;
    // The test is case-sensitive and looks anywhere in the name, as in ORDER_LIST_PRIVATE. The
    // optional lives to the end of the function, so the read spans both the post and the parsing.
    if (operation_.contains(QLatin1String("LIST")))
        reads.emplace(QStringLiteral("orderservice/") + operation_);
    Http::Reply r = Http::Post(url, Body(), "application/x-www-form-urlencoded");
    if (r.refused) // the window's writes are held back: the user was told
        return Sent::NotSent;
    if (!r.ok) {
        // Only SendAction gets ReplyLost; for Send the same failure falls through to the message
        // and NotSent.
        if (quietWhenLost && !Http::NotSent(r))
            return Sent::ReplyLost;
        ShowDataError(QString::number(r.errorCode), r.errorText);
        return Sent::NotSent;
    }
    // The reply is parsed where it was received (LoadXml's rules), without a copy for the parser.
    auto parsed = std::make_shared<ParsedReply>();
    // The bytes must be in their final place before parsing, because doc keeps pointers into them.
    // A blank reply skips the parser and still counts as Replied, with xml_ false.
    parsed->buffer = std::move(r.body);
    if (!blank(parsed->buffer)) {
        pugi::xml_encoding encoding = pugi::encoding_auto;
        if (declaresCp949(parsed->buffer)) {
            parsed->buffer = Cp949::Decode(parsed->buffer).toUtf8();
            encoding = pugi::encoding_utf8;
        }
        // The parser writes into the buffer; the non-const data() detaches it first, so no other
        // QByteArray sharing the bytes is changed.
        const pugi::xml_parse_result pr = parsed->doc.load_buffer_inplace(
            parsed->buffer.data(), size_t(parsed->buffer.size()), pugi::parse_default, encoding);
        xml_ = pr && parsed->doc.document_element();
    }
    // Aliasing pointer: it addresses doc but owns the whole ParsedReply, so the last row alive
    // keeps the buffer too.
    doc_ = std::shared_ptr<pugi::xml_document>(parsed, &parsed->doc);
    return Sent::Replied;
}

// An empty LIST passes, while one RESULT in any LIST fails the whole reply. Text nodes are
// ignored.
bool OrderServiceRequest::IsRowList() const
{
    if (!xml_ || !doc_->child("ROOT").child("LIST"))
        return false;
    for (pugi::xml_node list = doc_->child("ROOT").child("LIST"); list; list = list.next_sibling("LIST"))
        for (pugi::xml_node e = list.first_child(); e; e = e.next_sibling())
            if (e.type() == pugi::node_element && std::strcmp(e.name(), "DETAIL") != 0)
                return false;
    return true;
}

std::vector<OrderRow> OrderServiceRequest::Details() const
{
    std::vector<OrderRow> rows;
    if (!xml_)
        return rows;
    // The raw node pointer stays valid because each row takes doc_ along with it.
    for (pugi::xml_node list = doc_->child("ROOT").child("LIST"); list; list = list.next_sibling("LIST"))
        for (pugi::xml_node d = list.child("DETAIL"); d; d = d.next_sibling("DETAIL"))
            rows.emplace_back(doc_, d.internal_object());
    return rows;
}

// One OK is enough even beside other statuses; "ok" or " OK" does not match.
bool OrderServiceRequest::ResultOk() const
{
    if (!xml_)
        return false;
    for (pugi::xml_node list = doc_->child("ROOT").child("LIST"); list; list = list.next_sibling("LIST"))
        for (pugi::xml_node r = list.child("RESULT"); r; r = r.next_sibling("RESULT"))
            if (std::strcmp(r.child("STATUS").child_value(), "OK") == 0)
                return true;
    return false;
}

namespace OrderWeb {

QString BaseUrl(const QString& key)
{
    QString base = Config::Value(key).trimmed();
    // All trailing slashes go, since callers append paths that begin with one.
    while (base.endsWith('/'))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https"))
        return {};
    return base;
}

} // namespace OrderWeb
