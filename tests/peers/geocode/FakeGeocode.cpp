/*
 * Serves a map page and a geocoding answer from one HTTP handler, with status 404 for other paths.
 * SetReply stores the body, delay and status that the handler copies into each geocoding response,
 * and lock_ guards the three so that a response never mixes two settings.
 */
#include "FakeGeocode.h"

#include "shell/Config.h"

FakeGeocode::FakeGeocode()
{
    server_.setHandler([this](const HttpRequest& req) {
        if (req.path() == kMapPath)
            return HttpResponse::Html("<html><body>map</body></html>");
        HttpResponse r;
        if (req.path() == kGeocodePath) {
            std::lock_guard<std::mutex> g(lock_);
            r.contentType = "text/xml; charset=utf-8";
            r.body = reply_;
            r.delayMs = delayMs_;
            r.status = status_;
            return r;
        }
        r.status = 404;
        return r;
    });
}

void FakeGeocode::Configure() const
{
    Config::SetOverride("geocode/url", server_.baseUrl());
    Config::SetOverride("web/brand", server_.baseUrl());
}

void FakeGeocode::SetReply(const QByteArray& body, int delayMs, int status)
{
    // The reply stays in force for later requests until the next call replaces it.
    std::lock_guard<std::mutex> g(lock_);
    reply_ = body;
    delayMs_ = delayMs;
    status_ = status;
}

QByteArray FakeGeocode::PlacesXml(const QStringList& values)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><geocode>";
    if (!values.isEmpty())
        xml += "<userquery>" + values.front().toHtmlEscaped().toUtf8() + "</userquery><![CDATA[not a value]]>";
    // Position decides the tag: {"q", "1", "2", "A"} gives q as userquery, then x 1 and y 2 inside
    // point, then address A, which ends the item.
    for (int i = 1; i < values.size(); ++i) {
        const char* tag = i % 3 == 1 ? "x" : i % 3 == 2 ? "y" : "address";
        if (i % 3 == 1)
            xml += "<item><point>";
        xml += QByteArray("<") + tag + ">" + values[i].toHtmlEscaped().toUtf8() + "</" + tag + ">";
        if (i % 3 == 2)
            xml += "</point>";
        if (i % 3 == 0)
            xml += "</item>";
    }
    // Closes a place cut short: two values leave point and item open after x, while three leave
    // only item, since y has already closed point.
    if ((values.size() - 1) % 3 == 1)
        xml += "</point></item>";
    else if ((values.size() - 1) % 3 == 2)
        xml += "</item>";
    xml += "</geocode>";
    return xml;
}

std::vector<HttpRequest> FakeGeocode::Requests(const char* path) const
{
    std::vector<HttpRequest> out;
    for (const HttpRequest& r : server_.requests())
        if (r.path() == path)
            out.push_back(r);
    return out;
}
