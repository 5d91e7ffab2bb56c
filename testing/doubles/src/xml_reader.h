// A strict reader of XML 1.0 documents as the toast platform's XmlDocument.LoadXml takes
// them: anything not well-formed (a character XML cannot hold, a bad reference, a
// mismatched tag, a repeated attribute, text outside the root) is refused. What it read
// comes back in one canonical line, so a test compares structure and values, not
// spelling: name[attr="value" ...]{children}, attributes sorted, text as "..." with its
// references resolved, attribute values normalised as a parser does.
#pragma once
#include <string>

namespace vorlix::doubles {

struct xml_reading {
  bool ok = false;
  std::string canonical;  // UTF-8
  std::string error;      // what was wrong, and where (UTF-16 offset)
};

xml_reading read_xml(const std::wstring& text);

// The canonical form's quoting of a text: \" \\ and \n \t \r, other controls as \xNN.
std::string canonical_quote(const std::wstring& s);

}  // namespace vorlix::doubles
