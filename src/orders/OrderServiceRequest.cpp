#include "orders/OrderServiceRequest.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Db.h"
#include "shell/Http.h"
#include "shell/modMain.h"

#include <QUrl>

#include <pugixml.hpp>

#include <cstring>
#include <memory>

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
    const pugi::xml_node e = pugi::xml_node(node_).child(name);
    if (!e)
        throw MissingElement(QString::fromLatin1(name));
    return QString::fromUtf8(e.child_value());
}

bool OrderRow::Has(const char* name) const
{
    return bool(pugi::xml_node(node_).child(name));
}

OrderServiceRequest::OrderServiceRequest(QString operation) : operation_(std::move(operation)) {}
OrderServiceRequest::~OrderServiceRequest() = default;
OrderServiceRequest::OrderServiceRequest(OrderServiceRequest&&) noexcept = default;
OrderServiceRequest& OrderServiceRequest::operator=(OrderServiceRequest&&) noexcept = default;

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

QByteArray OrderServiceRequest::Body() const
{
    return Cp949::Encode(text_);
}

bool OrderServiceRequest::LoadXml(pugi::xml_document& doc, const QByteArray& body)
{
    if (body.trimmed().isEmpty())
        return false;
    // A declared Korean code page is decoded here; everything else is left to the parser (UTF-8/16).
    const QByteArray head = body.left(200).toLower();
    const bool cp949 = head.startsWith("<?xml")
        && (head.contains("euc-kr") || head.contains("ks_c_5601") || head.contains("cp949"));
    pugi::xml_parse_result r;
    if (cp949) {
        const QByteArray utf8 = Cp949::Decode(body).toUtf8();
        r = doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    } else {
        r = doc.load_buffer(body.constData(), size_t(body.size()), pugi::parse_default, pugi::encoding_auto);
    }
    return r && doc.document_element();
}

bool OrderServiceRequest::Send()
{
    reply_.clear();
    xml_ = false;
    doc_.reset();
    const QString url = Url();
    if (url.isEmpty()) {
        modMain::MsgBox(modMain::NoWebAddressText(QStringLiteral("주문 서비스"), QStringLiteral("주문 요청")),
                        MsgIcon::Question);
        return false;
    }
    const Http::Reply r = Http::Post(url, Body(), "application/x-www-form-urlencoded");
    if (!r.ok) {
        ShowDataError(QString::number(r.errorCode), r.errorText);
        return false;
    }
    reply_ = r.body;
    doc_ = std::make_shared<pugi::xml_document>();
    xml_ = LoadXml(*doc_, reply_);
    return true;
}

std::vector<OrderRow> OrderServiceRequest::Details() const
{
    std::vector<OrderRow> rows;
    if (!xml_)
        return rows;
    const pugi::xml_node list = doc_->child("ROOT").child("LIST");
    for (pugi::xml_node d = list.child("DETAIL"); d; d = d.next_sibling("DETAIL"))
        rows.emplace_back(doc_, d.internal_object());
    return rows;
}

bool OrderServiceRequest::ResultOk() const
{
    if (!xml_)
        return false;
    const pugi::xml_node list = doc_->child("ROOT").child("LIST");
    for (pugi::xml_node r = list.child("RESULT"); r; r = r.next_sibling("RESULT"))
        if (std::strcmp(r.child("STATUS").child_value(), "OK") == 0)
            return true;
    return false;
}

namespace OrderWeb {

QString BaseUrl(const QString& key)
{
    QString base = Config::Value(key).trimmed();
    while (base.endsWith('/'))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https"))
        return {};
    return base;
}

} // namespace OrderWeb
