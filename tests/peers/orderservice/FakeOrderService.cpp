/*
 * Plays the order site's web services for tests: replies are kept per operation or path, and
 * answer() picks one for each request the loopback server passes in. Registrations go further,
 * through registration(), which checks the form, remembers the orders and may lose the reply after
 * acting; heldList() then merges those orders into the private list. Scripts and held orders share
 * lock_, since setters and answer() may run at the same time.
 */
#include "FakeOrderService.h"

#include "shell/Config.h"

#include <QDateTime>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <sstream>


namespace {

QByteArray esc(const QString& s)
{
    // toHtmlEscaped yields just the entities lt, gt, amp and quot, which XML predefines as well,
    // so the result fits an XML body.
    return s.toHtmlEscaped().toUtf8();
}

} // namespace

// server_ is the last member declared, so it is built after the state answer() reads and destroyed
// before it; moving it up in the class would break that order.
FakeOrderService::FakeOrderService() : server_([this](const HttpRequest& r) { return answer(r); })
{
    notice_ = HttpResponse::Html("<html><body>ok</body></html>");
    search_ = Xml(PlacesXml({}));
    replies_["REG_ORDER"] = Xml(ResultXml({"OK"}));
    replies_["AGAIN_ORDER"] = Xml(ResultXml({"OK"}));
    replies_["ORDER_LIST_PRIVATE"] = Xml(ListXml({}));
    for (const char* op : {"JOIN_ORDER", "JOIN_ORDER_CANCEL", "CANCEL_ORDER", "DELETE_ORDER"})
        replies_[op] = Xml(ResultXml({"OK"}));
    replies_["ORDER_LIST_SINGLE"] = Xml(ListXml({}));
}

void FakeOrderService::Configure() const
{
    // All four settings get the same host; answer() tells the services apart by path.
    for (const char* key : {"web/central", "web/product", "web/brand", "mapsearch/url"})
        Config::SetOverride(key, baseUrl());
    Config::SetOverride("mapsearch/key", "00000000-1111-2222-3333-444444444444");
}

HttpResponse FakeOrderService::Xml(const QByteArray& body, int status)
{
    HttpResponse r;
    r.status = status;
    r.contentType = "text/xml; charset=utf-8";
    r.body = body;
    return r;
}

// Keeps the rows and their fields in the given order. Values are escaped, while element names are
// written as they come and must be valid XML names. No rows give an empty LIST.
QByteArray FakeOrderService::ListXml(const std::vector<Row>& rows)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ROOT><LIST>";
    out.reserve(int(rows.size()) * 900 + 64);
    for (const Row& row : rows) {
        out += "<DETAIL>";
        for (const auto& [name, value] : row)
            out += '<' + name.toUtf8() + '>' + esc(value) + "</" + name.toUtf8() + '>';
        out += "</DETAIL>";
    }
    out += "</LIST></ROOT>";
    return out;
}

// One RESULT per status; an empty list gives a LIST without any RESULT, which answer() sends for
// an operation that has no reply.
QByteArray FakeOrderService::ResultXml(const QStringList& statuses)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ROOT><LIST>";
    for (const QString& s : statuses)
        out += "<RESULT><STATUS>" + esc(s) + "</STATUS></RESULT>";
    out += "</LIST></ROOT>";
    return out;
}

QByteArray FakeOrderService::PlacesXml(const std::vector<Place>& places)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<response><result><items>";
    for (const Place& p : places)
        out += "<item><address><parcel>" + esc(p.parcel) + "</parcel></address><point><x>" + esc(p.x)
            + "</x><y>" + esc(p.y) + "</y></point></item>";
    out += "</items></result></response>";
    return out;
}

// The reply stays in force for later requests of the operation until it is replaced, and its body
// also decides whether registration() acts.
void FakeOrderService::SetReply(const QString& operation, const HttpResponse& reply)
{
    std::lock_guard g(lock_);
    replies_[operation] = reply;
}

void FakeOrderService::SetListRows(const QString& operation, const std::vector<Row>& rows)
{
    SetReply(operation, Xml(ListXml(rows)));
}

void FakeOrderService::SetResult(const QString& operation, const QStringList& statuses)
{
    SetReply(operation, Xml(ResultXml(statuses)));
}

void FakeOrderService::SetNotice(const HttpResponse& reply)
{
    std::lock_guard g(lock_);
    notice_ = reply;
}

void FakeOrderService::SetPlaces(const std::vector<Place>& places)
{
    SetMapSearch(Xml(PlacesXml(places)));
}

void FakeOrderService::SetMapSearch(const HttpResponse& reply)
{
    std::lock_guard g(lock_);
    search_ = reply;
}

void FakeOrderService::SetReceiptFile(const HttpResponse& reply)
{
    std::lock_guard g(lock_);
    receipt_ = reply;
}

// Holds lock_ for the whole answer, and std::mutex is not recursive: registration() and heldList()
// run inside it and must not call the public methods that lock, such as SetReply() or
// HeldOrders().
HttpResponse FakeOrderService::answer(const HttpRequest& r)
{
    std::lock_guard g(lock_);
    const QByteArray path = r.path();
    if (path.startsWith(kOrderPath)) {
        const QString op = QString::fromUtf8(path.mid(int(qstrlen(kOrderPath))));
        auto it = replies_.find(op);
        if (it != replies_.end()) {
            if (op == "REG_ORDER" || op == "AGAIN_ORDER")
                return registration(op, r, it->second);
            if (op == "ORDER_LIST_PRIVATE" && listHeld_) {
                // A copy, so the scripted rows stay as set and the merge starts afresh on each
                // request; status and delay carry over.
                HttpResponse listed = it->second;
                listed.body = heldList(it->second);
                return listed;
            }
            return it->second;
        }
        return Xml(ResultXml({}));
    }
    if (path == kNoticePath)
        return notice_;
    if (path == kSearchPath)
        return search_;
    if (path == kMapPath)
        return HttpResponse::Html("<html><body style='background:#cde'><p>지도</p></body></html>");
    if (path.startsWith(kReceiptPath)) {
        // Cacheable for a day, as a web server serves a file: a second showing that reached the
        // server was not read from a cache.
        HttpResponse page = receipt_ ? *receipt_
                                     : HttpResponse::Html("<html><body><p>인수증 " + path.mid(int(qstrlen(kReceiptPath)))
                                                          + "</p></body></html>");
        page.headers.push_back({"Cache-Control", "max-age=86400"});
        return page;
    }
    HttpResponse nf;
    nf.status = 404;
    nf.body = "not found";
    return nf;
}

HttpResponse FakeOrderService::registration(const QString& op, const HttpRequest& r, const HttpResponse& reply)
{
    // It acts only when it would say "OK".
    if (reply.drop || !reply.body.contains("<STATUS>OK</STATUS>"))
        return reply;
    // The whole body must match: fidx=ab12&ID= gives key ab12 and no number, fidx=ab12&ID=345
    // gives number 345, while a capital in the key or a further field gets the error page.
    static const QRegularExpression form(QStringLiteral("^fidx=([a-z0-9]+)&ID=([^&=]*)$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(r.body));
    if (!m.hasMatch()) {
        HttpResponse bad = HttpResponse::Html("<html><body>Request format is invalid.</body></html>");
        bad.status = 500;
        return bad;
    }
    const QString fidx = m.captured(1), id = m.captured(2);
    // Both operations share taken_, so a key used by REG_ORDER counts as repeated in AGAIN_ORDER.
    // With Refused, a repeated key changes nothing here, yet the scripted OK still goes out.
    const bool first = taken_.insert(fidx).second;
    // Example: a first REG_ORDER without a number is held as W1, then AGAIN_ORDER with 345 as W2,
    // and REG_ORDER with 345 adds no order but notes its key under 345.
    if (first || repeated_ == RepeatedKey::ActedOnAgain) {
        // A change (REG_ORDER with a number) keeps the number of orders.
        if (op == "AGAIN_ORDER" || id.isEmpty())
            held_.push_back({op, fidx, id, "W" + QString::number(++numbered_)});
        else
            changedBy_[id] = fidx;
    }
    // Counted down after the order is stored, so the client loses the answer but not the effect;
    // operator[] makes an unset count 0.
    int& drops = dropAfterActing_[op];
    if (drops > 0) {
        --drops;
        HttpResponse gone;
        gone.drop = true;
        return gone;
    }
    return reply;
}

void FakeOrderService::SetRepeatedKey(RepeatedKey mode)
{
    std::lock_guard g(lock_);
    repeated_ = mode;
}

void FakeOrderService::ListHeldOrders(bool on)
{
    std::lock_guard g(lock_);
    listHeld_ = on;
}

FakeOrderService::Row FakeOrderService::OrderRow(const QString& idx, const QString& fidx)
{
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-ddTHH:mm:ss");
    return {{"IDX", idx},           {"fidx", fidx},                 {"REGDATE", now},          {"statusGubun", "1"},
            {"joinNumber", ""},     {"outcomp", "우리식품"},        {"FromArea", "서울 강남구"}, {"ToArea", "부산 해운대구"},
            {"outmoney", "0"},      {"chmoney", "0"},               {"WEIGHT", ""},            {"CARGUBUN", ""},
            {"fghtWeig", ""},       {"fghtLeng", ""},               {"fghtKind", "파렛트"},     {"upAddr", ""},
            {"Bigo", ""},           {"memo", ""},                   {"hwajuID", ""},           {"hwajuTel", ""},
            {"REGID", "TEST"},      {"CUSTPHONE", "010-1111-2222"}, {"startTime", ""},         {"endTime", ""},
            {"TAXOUT", "3"},        {"fromMethod1", "6"},           {"option1", "4"},          {"option2", "3"},
            {"option3", "3"},       {"incomp", ""},                 {"incompid", ""},          {"resultPay", "1500"},
            {"cmsinPay", "0"},      {"inpay", "1500"},              {"carNum", ""},            {"carName", ""},
            {"carWeigh", ""},       {"memName", ""},                {"caridx", ""},            {"newName", ""}};
}

QByteArray FakeOrderService::heldList(const HttpResponse& scripted) const
{
    // The scripted rows as the service keeps them now, then the orders it added.
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(scripted.body.constData(), size_t(scripted.body.size()));
    pugi::xml_node list = doc.child("ROOT").child("LIST");
    // A scripted reply that is not XML, or has no ROOT with a LIST, goes out byte for byte, so
    // error pages still work with the merge turned on.
    if (!parsed || !list)
        return scripted.body;
    for (pugi::xml_node d = list.child("DETAIL"); d; d = d.next_sibling("DETAIL")) {
        // A row without IDX looks up the empty string, which changedBy_ cannot hold because
        // registration() stores changes under a non-empty number.
        const auto changed = changedBy_.find(QString::fromUtf8(d.child("IDX").child_value()));
        if (changed == changedBy_.end())
            continue;
        pugi::xml_node key = d.child("fidx") ? d.child("fidx") : d.append_child("fidx");
        key.text().set(changed->second.toUtf8().constData());
    }
    for (const Held& h : held_) {
        pugi::xml_node d = list.append_child("DETAIL");
        for (const auto& [name, value] : OrderRow(h.idx, h.fidx))
            d.append_child(name.toUtf8().constData()).text().set(value.toUtf8().constData());
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return QByteArray::fromStdString(out.str());
}

std::vector<FakeOrderService::Held> FakeOrderService::HeldOrders() const
{
    std::lock_guard g(lock_);
    return held_;
}

void FakeOrderService::DropRepliesAfterActing(const QString& operation, int count)
{
    std::lock_guard g(lock_);
    // Read in registration() alone, so the count has an effect for REG_ORDER and AGAIN_ORDER, and
    // it goes down only on requests that pass the OK and form checks.
    dropAfterActing_[operation] = count;
}

// The first way uses itself up after one request; the other two replace the scripted reply and
// last until it is set again. The late reply contains OK, so registration() still acts, while the
// dropped one makes it return before acting. The closures capture this and must not outlive the
// fake.
std::vector<FakeOrderService::LostReply> FakeOrderService::LostReplies(const QString& operation, int lateMs)
{
    return {{"closed after acting", [this, operation] { DropRepliesAfterActing(operation); }, true},
            {"answered after the time-out",
             [this, operation, lateMs] {
                 HttpResponse late = Xml(ResultXml({"OK"}));
                 late.delayMs = lateMs;
                 SetReply(operation, late);
             },
             true},
            {"closed before acting",
             [this, operation] {
                 HttpResponse gone;
                 gone.drop = true;
                 SetReply(operation, gone);
             },
             false}};
}

std::vector<HttpRequest> FakeOrderService::Requests(const QByteArray& pathPrefix) const
{
    std::vector<HttpRequest> out;
    for (const HttpRequest& r : server_.requests())
        if (r.path().startsWith(pathPrefix))
            out.push_back(r);
    return out;
}

// Compares the whole path, since JOIN_ORDER is also the start of JOIN_ORDER_CANCEL and a prefix
// match would count both.
std::vector<HttpRequest> FakeOrderService::OrderRequests(const QString& operation) const
{
    std::vector<HttpRequest> out;
    const QByteArray want = QByteArray(kOrderPath) + operation.toUtf8();
    for (const HttpRequest& r : server_.requests())
        if (r.path() == want)
            out.push_back(r);
    return out;
}

int FakeOrderService::NoticeCount() const
{
    return int(Requests(kNoticePath).size());
}
