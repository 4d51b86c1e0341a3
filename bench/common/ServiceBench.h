#pragma once
// The floor of a list read from the order service: the same form POST as the window sends, the reply
// parsed with pugixml and every field of every DETAIL row touched.
#include "PqBench.h"

#include "shell/Http.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace WindowBench {

inline int PostAndTouch(const QString& url, const QByteArray& form)
{
    const Http::Reply r = Http::Post(url, form, "application/x-www-form-urlencoded");
    pugi::xml_document doc;
    if (!r.ok || !doc.load_buffer(r.body.constData(), size_t(r.body.size())))
        PqBench::Fail("raw reply");
    int rows = 0;
    size_t touched = 0;
    for (pugi::xml_node d = doc.child("ROOT").child("LIST").child("DETAIL"); d; d = d.next_sibling("DETAIL")) {
        ++rows;
        for (pugi::xml_node f = d.first_child(); f; f = f.next_sibling())
            touched += QString::fromUtf8(f.child_value()).size();
    }
    benchmark::DoNotOptimize(touched);
    return rows;
}

} // namespace WindowBench
