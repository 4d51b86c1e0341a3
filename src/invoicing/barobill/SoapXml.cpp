/*
 * Helpers for reading namespaced XML with pugixml, which keeps names as written ("soap:Body") and
 * resolves no prefixes. They compare local names and look up namespaces separately. A failed
 * search gives a null node or an empty text, so lookups can be chained and tested once at the end.
 */
#include "invoicing/barobill/SoapXml.h"

#include <cstring>

namespace barobill::xml {

const char* LocalName(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Climbs from the node through its ancestors, so the nearest declaration wins. An empty prefix
// looks for the default xmlns; an undeclared one gives an empty text.
QString ResolvePrefix(const pugi::xml_node& node, const QString& prefix)
{
    const QByteArray attr = prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + prefix.toUtf8();
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attr.constData()))
            return QString::fromUtf8(a.value());
    return {};
}

QString NamespaceOf(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    const QString prefix = colon ? QString::fromUtf8(name, static_cast<qsizetype>(colon - name)) : QString();
    return ResolvePrefix(node, prefix);
}

pugi::xml_node Child(const pugi::xml_node& node, const char* localName)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(LocalName(c), localName) == 0)
            return c;
    return {};
}

pugi::xml_node FirstElement(const pugi::xml_node& node)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return c;
    return {};
}

// The prefix is free: i:nil="1" counts if i is bound to the schema instance namespace. An
// unprefixed nil does not.
bool IsNil(const pugi::xml_node& node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        const char* colon = std::strchr(name, ':');
        if (!colon || std::strcmp(colon + 1, "nil") != 0)
            continue;
        if (ResolvePrefix(node, QString::fromUtf8(name, static_cast<qsizetype>(colon - name))) != kSchemaInstanceNs)
            continue;
        return std::strcmp(a.value(), "true") == 0 || std::strcmp(a.value(), "1") == 0;
    }
    return false;
}

QString Text(const pugi::xml_node& node) { return QString::fromUtf8(node.text().get()); }

} // namespace barobill::xml
