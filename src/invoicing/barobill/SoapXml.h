#pragma once
// Small namespace-aware reading helpers over pugixml, which itself knows nothing of namespaces.
#include <QString>

#include <pugixml.hpp>

namespace barobill::xml {

inline constexpr const char* kSoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSchemaInstanceNs = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kSchemaNs = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kWsdlNs = "http://schemas.xmlsoap.org/wsdl/";
inline constexpr const char* kWsdlSoap11Ns = "http://schemas.xmlsoap.org/wsdl/soap/";

// The element's name without its prefix.
const char* LocalName(const pugi::xml_node& node);
// The namespace URI of the element, resolved through the xmlns declarations of it and its ancestors.
QString NamespaceOf(const pugi::xml_node& node);
// The namespace URI that a prefix means at this element ("" = the default namespace).
QString ResolvePrefix(const pugi::xml_node& node, const QString& prefix);
// First child element with this local name.
pugi::xml_node Child(const pugi::xml_node& node, const char* localName);
// First child element of any name.
pugi::xml_node FirstElement(const pugi::xml_node& node);
// xsi:nil="true" on the element.
bool IsNil(const pugi::xml_node& node);
QString Text(const pugi::xml_node& node);

} // namespace barobill::xml
