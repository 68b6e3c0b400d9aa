// The XML form of a key, written by SaveXMLFile and Serialize and read by LoadXMLFile and Unserialize
// (README.md beside this file describes it).
#pragma once

#include "Tree.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kwdb {

// The deepest nesting of keys below the document's own key that a document may hold. A document nested
// deeper is refused when it is read, and a key whose sub-keys nest deeper is not written, so that every
// file written can be read back.
inline constexpr std::size_t kMaxDocumentDepth = 4096;

// The document of key's values and sub-keys; raw puts it on one line, without indentation. Nothing when
// the sub-keys nest deeper than kMaxDocumentDepth.
std::optional<std::string> WriteDocument(const Key& key, bool raw);
// A detached key holding the document's values and sub-keys, in document order; null when the text is
// not such a document, with the reason in error. The text is parsed where it lies, so it is changed.
std::unique_ptr<Key> ReadDocument(std::string& utf8, std::string& error);

} // namespace kwdb
