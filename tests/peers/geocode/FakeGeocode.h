#pragma once
// The geocoding service (/api/geocode.php, scripted XML, non-XML or a late answer) and the brand
// site's map page (/map/googlemap.asp, recording each POST body) on one loopback server. Configure()
// points geocode/url and web/brand at it.
#include "LoopbackHttp.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

class FakeGeocode {
public:
    static constexpr const char* kGeocodePath = "/api/geocode.php";
    static constexpr const char* kMapPath = "/map/googlemap.asp";

    FakeGeocode();
    void Configure() const;
    QString baseUrl() const { return server_.baseUrl(); }

    // The next geocoding answers: this body (UTF-8) after the delay, with this HTTP status.
    void SetReply(const QByteArray& body, int delayMs = 0, int status = 200);
    // A reply whose text nodes are the values given (a leading value, then x, y and address of each
    // place); written as the service writes them, with a CDATA section that is not read.
    static QByteArray PlacesXml(const QStringList& values);

    std::vector<HttpRequest> Requests(const char* path) const;

private:
    LoopbackHttpServer server_;
    mutable std::mutex lock_;
    QByteArray reply_;
    int delayMs_ = 0;
    int status_ = 200;
};
