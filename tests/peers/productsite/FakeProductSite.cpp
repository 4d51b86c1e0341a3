/*
 * Stands in for the product web site in tests: answer() serves a generated PNG for receipt paths
 * and a small OK page for the rest, while the loopback server keeps the requests that the counting
 * methods filter by exact path.
 */
#include "FakeProductSite.h"

#include "shell/Config.h"

#include <QBuffer>
#include <QImage>

FakeProductSite::FakeProductSite() : server_([this](const HttpRequest& r) { return answer(r); }) {}

void FakeProductSite::Configure() const { Config::SetOverride(QStringLiteral("web/product"), baseUrl()); }

std::vector<HttpRequest> FakeProductSite::Requests(const QByteArray& path) const
{
    std::vector<HttpRequest> out;
    for (const HttpRequest& r : server_.requests())
        if (r.path() == path)
            out.push_back(r);
    return out;
}

int FakeProductSite::ImageFetches(const QByteArray& encodedName) const
{
    return int(Requests(QByteArray("/filedir/") + encodedName).size());
}

HttpResponse FakeProductSite::answer(const HttpRequest& r)
{
    HttpResponse out;
    if (r.path().startsWith("/filedir/")) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        out.contentType = "image/png";
        out.body = buf.data();
        out.headers.push_back({"Cache-Control", "max-age=86400"});
        return out;
    }
    if (r.path() == kDeletePath) {
        // A status of 0 set through SetDeleteStatus() means a dropped connection instead of an
        // answer.
        out.status = deleteStatus_;
        out.drop = deleteStatus_ == 0;
    }
    out.contentType = "text/html; charset=utf-8";
    out.body = "<html><body>OK</body></html>";
    return out;
}
